// vecps's reading of a vector file: the measuring pass with its checks, the scale, and, for a
// file it accepts, the page of the second pass, formed in memory, which must find the file as
// the first did.
#include "common/diagnostics.h"
#include "fuzz/fuzz_input.h"
#include "vecps/measure.h"
#include "vecps/page.h"
#include "vecps/vecps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  line_reader reader{
      {comment_rule::whole_line, "File \"%s\" not found", "File \"%s\" changed while it was read"}};
  attach_data_stream(reader, input_stream(data, size), "fuzz.vec");
  value_scale scale;
  chart_measure measure;
  try {
    measure = measure_vectors(reader, scale);
    fix_bounds(scale);
  } catch (const error_report&) {
    return 0;
  }
  fuzz_check(measure.length >= 1 && measure.length <= 100, "vector length out of range");
  fuzz_check(scale.lower < scale.upper, "a scale without width");
  // The second reading of a file that the first accepted, unchanged: no report may come.
  try {
    rewind_data_file(reader);
    read_data_line(reader, false);
    ps_page page;
    write_page_start(page, measure, "fuzz.vec", size % 2 == 1, "vecps");
    write_vectors(page, reader, measure.length, scale);
    check_second_reading(reader);
    write_page_end(page);
  } catch (const error_report&) {
    fuzz_check(false, "the second reading of an unchanged file was refused");
  }
  return 0;
}
