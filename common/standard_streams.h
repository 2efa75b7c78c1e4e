// The standard streams as output files (output_file.h), for the programs: the library's calls
// write to neither.
//   standard_output        the standard output, named "the standard output" in reports
//   standard_error         the standard error stream, "the standard error stream"
//   close_standard_output  flushes and closes the standard output at the end of a run; checked
#pragma once

#include "common/output_file.h"

output_file standard_output();
output_file standard_error();
void close_standard_output();
