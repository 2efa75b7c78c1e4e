// Program identity and the one error report that ends every failure.
//   set_program_name     derives program_name from argv[0]: bare file name, at most 8 characters
//   error_exit           writes "\nError NAME: message\n\n" to stderr and exits with status 1
//   usage_exit           writes usage_text (one %s for program_name) to stderr, exits with 1
//   before_error_report  hook run first by error_exit; the screen programs close the screen there
#pragma once

enum class name_case { as_typed, upper };

extern char program_name[9];
extern const char* usage_text;
extern void (*before_error_report)();

void set_program_name(const char* argv0, name_case letter_case);
[[noreturn]] void error_exit(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void usage_exit();

#ifdef FUZZING
// The fuzz build runs the readers on one input after another in one process: there the error
// report and the usage text end with this exception instead of the process. The report's text
// is formatted all the same, but not written.
struct report_ended {
  int status;
};
#endif
