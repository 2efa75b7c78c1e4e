// Program identity and the one error report that ends every failure.
//   set_program_name     derives program_name from argv[0]: bare file name, at most 8 characters
//   error_exit           writes "\nError NAME: message\n\n" to stderr and exits with status 1;
//                        the name and every %s argument (file names, labels, words of the
//                        command line) are written through escape_report_text
//   escape_report_text   a text for the terminal: each byte of a control character (C0, DEL,
//                        C1 in UTF-8) or of what is not UTF-8 as a \ooo octal escape, such as
//                        \033 for escape; valid UTF-8 as it stands
//   write_usage          writes usage_text (one %s for program_name, escaped) to a stream
//   usage_exit           writes the usage text to stderr, exits with 1
//   before_error_report  hook run first by error_exit; the screen programs close the screen there
#pragma once

#include <cstdio>
#include <string>

enum class name_case { as_typed, upper };

extern char program_name[9];
extern const char* usage_text;
extern void (*before_error_report)();

void set_program_name(const char* argv0, name_case letter_case);
[[noreturn]] void error_exit(const char* format, ...) __attribute__((format(printf, 1, 2)));
void write_usage(FILE* stream);
[[noreturn]] void usage_exit();
std::string escape_report_text(const char* text);

#ifdef FUZZING
// The fuzz build runs the readers on one input after another in one process: there the error
// report and the usage text end with this exception instead of the process. The report's text
// is formatted all the same, but not written.
struct report_ended {
  int status;
};
#endif
