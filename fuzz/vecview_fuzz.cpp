// vecview's reading of a vector file: the vector length line, the measuring pass with its
// value checks, and the scale it fixes.
#include "common/diagnostics.h"
#include "fuzz/fuzz_input.h"
#include "vecview/measure.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  line_reader reader{{comment_rule::hash_word, "Bestand %s niet gevonden"}};
  attach_data_stream(reader, input_stream(data, size), "fuzz.vec");
  vector_measure measure;
  value_scale scale;
  try {
    measure.length = read_vector_length(reader);
    measure_vectors(reader, measure, scale);
    fuzz_check(measure.label_width >= 0, "a negative label width");
    fix_bounds(scale);
    fuzz_check(scale.lower < scale.upper, "a scale without width");
  } catch (const error_report&) {
  }
  return 0;
}
