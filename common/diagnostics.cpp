#include "common/diagnostics.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "common/utf8.h"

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

std::string escape_report_text(const char* text) {
  if (!text) return "(null)";
  std::string shown;
  auto escape = [&shown](unsigned char byte) {
    char octal[5];
    snprintf(octal, sizeof octal, "\\%03o", byte);
    shown += octal;
  };
  for (auto p = reinterpret_cast<const unsigned char*>(text); *p;) {
    unsigned code;
    int length = utf8_sequence(p, &code);
    bool control = length == 0 || code < 0x20 || (code >= 0x7F && code <= 0x9F);
    if (length == 0) length = 1;
    for (int i = 0; i < length; ++i, ++p) {
      if (control) {
        escape(*p);
      } else {
        shown += static_cast<char>(*p);
      }
    }
  }
  return shown;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"

// Appends a width or precision to spec: its digits, or for '*' the next argument.
static const char* take_number(const char* p, std::string& spec, va_list* arguments) {
  if (*p == '*') {
    spec += std::to_string(va_arg(*arguments, int));
    return p + 1;
  }
  while (*p >= '0' && *p <= '9') spec += *p++;
  return p;
}

// One conversion of a message: spec is its whole text, from the '%' to the letter.
static void write_conversion(FILE* out, const std::string& spec, va_list* arguments) {
  const char* f = spec.c_str();
  char letter = spec.back();
  bool l = spec.find('l') != std::string::npos, ll = spec.find("ll") != std::string::npos;
  bool j = spec.find('j') != std::string::npos, z = spec.find('z') != std::string::npos;
  bool t = spec.find('t') != std::string::npos, big = spec.find('L') != std::string::npos;
  switch (letter) {
    case 'd':
    case 'i':
      if (ll) return (void)fprintf(out, f, va_arg(*arguments, long long));
      if (l) return (void)fprintf(out, f, va_arg(*arguments, long));
      if (j) return (void)fprintf(out, f, va_arg(*arguments, intmax_t));
      if (z || t) return (void)fprintf(out, f, va_arg(*arguments, ptrdiff_t));
      return (void)fprintf(out, f, va_arg(*arguments, int));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (ll) return (void)fprintf(out, f, va_arg(*arguments, unsigned long long));
      if (l) return (void)fprintf(out, f, va_arg(*arguments, unsigned long));
      if (j) return (void)fprintf(out, f, va_arg(*arguments, uintmax_t));
      if (z || t) return (void)fprintf(out, f, va_arg(*arguments, size_t));
      return (void)fprintf(out, f, va_arg(*arguments, unsigned));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (big) return (void)fprintf(out, f, va_arg(*arguments, long double));
      return (void)fprintf(out, f, va_arg(*arguments, double));
    case 'c':
      if (l) return (void)fprintf(out, f, va_arg(*arguments, wint_t));
      return (void)fprintf(out, f, va_arg(*arguments, int));
    case 's':
      if (l) return (void)fprintf(out, f, va_arg(*arguments, const wchar_t*));
      return (void)fprintf(out, f, escape_report_text(va_arg(*arguments, const char*)).c_str());
    case 'p':
      return (void)fprintf(out, f, va_arg(*arguments, void*));
    case 'n':
      (void)va_arg(*arguments, int*);
      return;
    default:
      fputs(f, out);
  }
}

#pragma GCC diagnostic pop

// The message of an error report: the format's own text as it stands, every text argument
// through escape_report_text, every other conversion as printf writes it.
static void write_message(FILE* out, const char* format, va_list* arguments) {
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      fputc(*p, out);
      continue;
    }
    if (p[1] == '%') {
      fputc('%', out);
      ++p;
      continue;
    }
    std::string spec = "%";
    for (++p; *p && strchr("-+ #0", *p); ++p) spec += *p;
    p = take_number(p, spec, arguments);
    if (*p == '.') {
      spec += *p++;
      size_t dot = spec.size();
      p = take_number(p, spec, arguments);
      // A negative precision from '*' counts as none.
      if (spec.size() > dot && spec[dot] == '-') spec.resize(dot - 1);
    }
    for (; *p && strchr("hlLqjzt", *p); ++p) spec += *p;
    if (!*p) break;
    spec += *p;
    write_conversion(out, spec, arguments);
  }
}

void error_exit(const char* format, ...) {
  if (before_error_report) before_error_report();
#ifdef FUZZING
  // Formatted as the report would be, escapes included, so that the fuzz targets check every
  // report's arguments; then the input is given up instead of the process.
  static FILE* sink = fopen("/dev/null", "w");
  if (sink) {
    va_list fuzzed;
    va_start(fuzzed, format);
    write_message(sink, format, &fuzzed);
    va_end(fuzzed);
  }
  throw report_ended{1};
#endif
  fprintf(stderr, "\nError %s: ", escape_report_text(program_name).c_str());
  va_list arguments;
  va_start(arguments, format);
  write_message(stderr, format, &arguments);
  va_end(arguments);
  fputs("\n\n", stderr);
  exit(1);
}

void write_usage(FILE* stream) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  fprintf(stream, usage_text, escape_report_text(program_name).c_str());
#pragma GCC diagnostic pop
}

void usage_exit() {
#ifdef FUZZING
  throw report_ended{1};
#endif
  write_usage(stderr);
  exit(1);
}
