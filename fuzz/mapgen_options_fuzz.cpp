// The option scheme as mapgen reads it: prefix '-', letters as typed, numbers by "%i", the
// base name checked. The input's NUL bytes cut it into the words after the program name.
#include <cstdlib>

#include "common/diagnostics.h"
#include "fuzz/fuzz_input.h"
#include "mapgen/driver.h"
#include "mapgen/mapgen_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  command_line line = command_line_of(data, size);
  mapgen_options state;
  try {
    read_options(state, line.argc(), line.argv());
    fuzz_check(line.argc() >= 2, "no usage text for a command line without words");
    if (state.base_name) check_base_name(state.base_name);
  } catch (const error_report&) {
  }
  // The copies of the last -i and -o values; the ones before them went as they were replaced.
  free(const_cast<char*>(state.input_name));
  free(const_cast<char*>(state.base_name));
  return 0;
}
