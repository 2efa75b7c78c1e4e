/*
 * Wraps the C streams without opening anything; the close is checked after the flush because an
 * error can still surface at that point.
 */
#include "common/standard_streams.h"

#include <cerrno>
#include <cstdio>

output_file standard_output() {
  output_file file;
  file.stream = stdout;
  file.name = "the standard output";
  return file;
}

output_file standard_error() {
  output_file file;
  file.stream = stderr;
  file.name = "the standard error stream";
  return file;
}

void close_standard_output() {
  output_file out = standard_output();
  flush_output(out);
  if (fclose(stdout) != 0) write_error(out.name, errno);
}
