// The option scheme as vecview reads it (prefix '-' or '/', each examined word upper-cased in
// place) or as vecps does (prefix '-', letters as typed): built once for each program, with
// COMMAND_LINE_HEADER naming the program's header and READ_OPTIONS its reader. The input's NUL
// bytes cut it into the words after the program name.
#include <cmath>

#include "common/diagnostics.h"
#include "fuzz/fuzz_input.h"
#include COMMAND_LINE_HEADER

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  command_line line = command_line_of(data, size);
  try {
    auto options = READ_OPTIONS(line.argc(), line.argv());
    fuzz_check(options.file_name != nullptr, "a command line without -i was accepted");
    fuzz_check(!options.scale.lower_given || std::isfinite(options.scale.lower), "bad -l");
    fuzz_check(!options.scale.upper_given || std::isfinite(options.scale.upper), "bad -u");
  } catch (const error_report&) {
  }
  return 0;
}
