#include "common/diagnostics.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

char program_name[9];
const char* usage_text = "\nSyntax: %s\n";
void (*before_error_report)() = nullptr;

void set_program_name(const char* argv0, name_case letter_case) {
  const char* start = argv0;
  for (const char* p = argv0; *p; ++p) {
    if (*p == '/' || *p == '\\' || *p == ':') start = p + 1;
  }
  const char* end = strrchr(start, '.');
  if (!end) end = start + strlen(start);
  size_t length = static_cast<size_t>(end - start);
  if (length > 8) length = 8;
  memcpy(program_name, start, length);
  program_name[length] = '\0';
  if (letter_case == name_case::upper) {
    for (char* p = program_name; *p; ++p) {
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
  }
}

void error_exit(const char* format, ...) {
  if (before_error_report) before_error_report();
#ifdef FUZZING
  // Formatted as the report would be, so that the fuzz targets check every report's arguments.
  char message[4096];
  va_list fuzzed;
  va_start(fuzzed, format);
  vsnprintf(message, sizeof message, format, fuzzed);
  va_end(fuzzed);
  throw report_ended{1};
#endif
  fprintf(stderr, "\nError %s: ", program_name);
  va_list arguments;
  va_start(arguments, format);
  vfprintf(stderr, format, arguments);
  va_end(arguments);
  fputs("\n\n", stderr);
  exit(1);
}

void usage_exit() {
#ifdef FUZZING
  throw report_ended{1};
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  fprintf(stderr, usage_text, program_name);
#pragma GCC diagnostic pop
  exit(1);
}
