/*
 * Turns a printf-style message into an error_report and throws it. The three exit functions that
 * take a format start an argument list and pass it to write_message, which walks the format,
 * rebuilds each conversion as a directive of its own and has write_conversion take the matching
 * argument. Text arguments are escaped on the way. The program name and the usage text belong to
 * the thread and are read only when report_text or usage_report composes the output, so a
 * program_name_scope has to be alive at that point to have an effect.
 */
#include "common/diagnostics.h"

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "common/utf8.h"

// Eight characters and the terminating null.
thread_local char program_name[9];
thread_local const char* usage_text = "\nSyntax: %s\n";

// The name runs from the last separator to the last dot after it, so a dot in a folder's name cuts
// nothing. "/opt/v1.2/mapgenerator.exe" gives "mapgenerator", cut to "mapgener", or "MAPGENER"
// with name_case::upper.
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

program_name_scope::program_name_scope(const char* name, const char* usage) {
  memcpy(saved_name, program_name, sizeof saved_name);
  saved_usage = usage_text;
  snprintf(program_name, sizeof program_name, "%s", name);
  // Only the pointer is kept, so the usage text has to outlive the scope.
  usage_text = usage;
}

program_name_scope::~program_name_scope() {
  memcpy(program_name, saved_name, sizeof saved_name);
  usage_text = saved_usage;
}

// Escapes byte by byte but decides by whole characters: a tab becomes \011, and U+0085, two bytes
// in UTF-8, becomes \302\205. A null pointer gives "(null)".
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
    // Length 0 means no valid UTF-8 here; code is then not looked at, one byte is escaped and the
    // scan goes on at the next.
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

// Appends a width or precision to directive: its digits, or for '*' the next argument.
static const char* take_number(const char* p, std::string& directive, va_list* arguments) {
  if (*p == '*') {
    // With the value written in, "%*d" and 5 become "%5d", and write_conversion has only the value
    // itself to take. A width of -5 gives "%-5d", which aligns left as printf does for a negative
    // '*'.
    directive += std::to_string(va_arg(*arguments, int));
    return p + 1;
  }
  while (*p >= '0' && *p <= '9') directive += *p++;
  return p;
}

// One value as printf writes it under the conversion f.
template <typename T>
static void append_printed(std::string& out, const char* f, T value) {
  // The first call only measures; the second writes, with room for a null that is cut off
  // afterwards.
  int length = snprintf(nullptr, 0, f, value);
  if (length <= 0) return;
  size_t start = out.size();
  out.resize(start + static_cast<size_t>(length) + 1);
  snprintf(&out[start], static_cast<size_t>(length) + 1, f, value);
  out.resize(start + static_cast<size_t>(length));
}

// One conversion of a message: directive is its whole text, from the '%' to the letter.
static void write_conversion(std::string& out, const std::string& directive, va_list* arguments) {
  const char* f = directive.c_str();
  char letter = directive.back();
  // "ll" sets both l and ll, so the cases below have to test ll first.
  bool l = directive.find('l') != std::string::npos, ll = directive.find("ll") != std::string::npos;
  bool j = directive.find('j') != std::string::npos, z = directive.find('z') != std::string::npos;
  bool t = directive.find('t') != std::string::npos, big = directive.find('L') != std::string::npos;
  switch (letter) {
    case 'd':
    case 'i':
      if (ll) return append_printed(out, f, va_arg(*arguments, long long));
      if (l) return append_printed(out, f, va_arg(*arguments, long));
      if (j) return append_printed(out, f, va_arg(*arguments, intmax_t));
      if (z || t) return append_printed(out, f, va_arg(*arguments, ptrdiff_t));
      // Types shorter than int are passed as int, so h and hh need no case here; they stay in the
      // directive, and snprintf narrows the value.
      return append_printed(out, f, va_arg(*arguments, int));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
      if (ll) return append_printed(out, f, va_arg(*arguments, unsigned long long));
      if (l) return append_printed(out, f, va_arg(*arguments, unsigned long));
      if (j) return append_printed(out, f, va_arg(*arguments, uintmax_t));
      if (z || t) return append_printed(out, f, va_arg(*arguments, size_t));
      return append_printed(out, f, va_arg(*arguments, unsigned));
    case 'e':
    case 'E':
    case 'f':
    case 'F':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
      if (big) return append_printed(out, f, va_arg(*arguments, long double));
      return append_printed(out, f, va_arg(*arguments, double));
    case 'c':
      if (l) return append_printed(out, f, va_arg(*arguments, wint_t));
      return append_printed(out, f, va_arg(*arguments, int));
    case 's':
      if (l) return append_printed(out, f, va_arg(*arguments, const wchar_t*));
      // The whole text is escaped before width and precision apply. It therefore has to end in a
      // null even under a precision, and the precision counts escaped characters.
      return append_printed(out, f, escape_report_text(va_arg(*arguments, const char*)).c_str());
    case 'p':
      return append_printed(out, f, va_arg(*arguments, void*));
    // The pointer is taken so that later conversions stay in step with their arguments, but
    // nothing is stored through it.
    case 'n':
      (void)va_arg(*arguments, int*);
      return;
    // An unknown letter is copied as text and takes no argument.
    default:
      out += f;
  }
}

#pragma GCC diagnostic pop

// The message of an error report: the format's own text as it stands, every text argument
// through escape_report_text, every other conversion as printf writes it.
static void write_message(std::string& out, const char* format, va_list* arguments) {
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    std::string directive = "%";
    for (++p; *p && strchr("-+ #0", *p); ++p) directive += *p;
    p = take_number(p, directive, arguments);
    if (*p == '.') {
      directive += *p++;
      // The index just past the '.'. For "%.*d" with -1 the directive is "%.-1" and dot is 2; the
      // '-' found there cuts it back to "%".
      size_t dot = directive.size();
      p = take_number(p, directive, arguments);
      // A negative precision from '*' counts as none.
      if (directive.size() > dot && directive[dot] == '-') directive.resize(dot - 1);
    }
    for (; *p && strchr("hlLqjzt", *p); ++p) directive += *p;
    // A format that ends inside a conversion drops that conversion.
    if (!*p) break;
    directive += *p;
    write_conversion(out, directive, arguments);
  }
}

void error_exit(const char* format, ...) {
  error_report report;
  va_list arguments;
  va_start(arguments, format);
  write_message(report.message, format, &arguments);
  va_end(arguments);
  throw report;
}

void file_error_exit(const char* file, long line, const char* format, ...) {
  error_report report;
  // Escaped here, since report_place puts the name into the text as it stands.
  report.file = escape_report_text(file);
  report.line = line;
  va_list arguments;
  va_start(arguments, format);
  write_message(report.message, format, &arguments);
  va_end(arguments);
  throw report;
}

void system_error_exit(int error, const char* format, ...) {
  error_report report;
  report.system_error = error;
  va_list arguments;
  va_start(arguments, format);
  write_message(report.message, format, &arguments);
  va_end(arguments);
  throw report;
}

std::string report_place(const error_report& report) {
  if (report.file.empty()) return "";
  std::string place = "file \"" + report.file + "\"";
  if (report.line) place += ", line " + std::to_string(report.line);
  return place + "\n";
}

std::string usage_report() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  std::string name = escape_report_text(program_name);
  std::string text;
  append_printed(text, usage_text, name.c_str());
#pragma GCC diagnostic pop
  return text;
}

void usage_exit() {
  error_report report;
  report.usage = true;
  throw report;
}

// A usage report leaves out the name line, the place and the message. File and message were
// escaped when the report was made, so only the program name is escaped here.
std::string report_text(const error_report& report) {
  if (report.usage) return usage_report();
  return "\nError " + escape_report_text(program_name) + ": " + report_place(report) +
         report.message + "\n\n";
}
