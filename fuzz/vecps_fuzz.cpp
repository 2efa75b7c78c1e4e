// vecps's reading of a vector file: the measuring pass with its checks, the scale, and, for a
// file it accepts, the page of the second pass (the standard output goes to /dev/null).
#include <fcntl.h>
#include <unistd.h>

#include "common/diagnostics.h"
#include "fuzz/fuzz_input.h"
#include "vecps/measure.h"
#include "vecps/page.h"
#include "vecps/vecps.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  int null = open("/dev/null", O_WRONLY);
  fuzz_check(null >= 0 && dup2(null, STDOUT_FILENO) >= 0, "no /dev/null for the page");
  close(null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  line_reader reader{{comment_rule::whole_line, "File \"%s\" not found"}};
  attach_data_stream(reader, input_stream(data, size), "fuzz.vec");
  value_scale scale;
  try {
    vector_measure measure = measure_vectors(reader, scale);
    fuzz_check(measure.length >= 1 && measure.length <= 100, "vector length out of range");
    fix_bounds(scale);
    fuzz_check(scale.lower < scale.upper, "a scale without width");
    rewind_data_file(reader);
    read_data_line(reader, false);
    write_page_start(measure, "fuzz.vec", size % 2 == 1);
    write_vectors(reader, measure.length, scale);
    write_page_end();
  } catch (const error_report&) {
  }
  return 0;
}
