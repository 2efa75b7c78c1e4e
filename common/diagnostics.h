// Program identity and the one error report that ends every failure. A report travels as the
// exception error_report, with its parts, up to the program's main (run_checked), which composes
// its text under the program's name, writes it to the standard error stream and ends with its
// status; a library caller catches it instead. The name and the usage text belong to the
// thread, so that calls on two threads report under their own names.
//   set_program_name     derives program_name from argv[0]: bare file name, at most 8 characters
//   program_name_scope   sets program_name and usage_text for the life of the scope, then puts
//                        back the ones before: the name that a library call reports under
//   error_exit           throws the report of message, status 1: its text "\nError NAME:
//   message\n\n";
//                        every %s argument (file names, labels, words of the command line) is
//                        written through escape_report_text
//   file_error_exit      the same for a report about a file and a line of it (0: none): the
//                        text's first line "file \"NAME\", line N" names them
//   system_error_exit    the same for a failed system call, with its errno
//   report_place         the report's first line "file \"NAME\"[, line N]\n", or "" when it names
//                        no file (values that come from no file)
//   report_text          the report's whole text under program_name, as a program writes it
//   escape_report_text   a text for the terminal: each byte of a control character (C0, DEL,
//                        C1 in UTF-8) or of what is not UTF-8 as a \ooo octal escape, such as
//                        \033 for escape; valid UTF-8 as it stands
//   usage_report         usage_text with its one %s filled with program_name, escaped
//   usage_exit           throws the usage text as the report, status 1
#pragma once

#include <exception>
#include <string>

enum class name_case { as_typed, upper };

extern thread_local char program_name[9];
extern thread_local const char* usage_text;

// What error_exit and usage_exit throw.
struct error_report : std::exception {
  int status = 1;
  std::string file;      // the file that the report is about, escaped; "" for none
  long line = 0;         // the line of that file; 0 for none
  std::string message;   // the message, escaped; "" for the usage text
  int system_error = 0;  // the errno of the failed system call that the report is about
  bool usage = false;    // the usage text is the report
  const char* what() const noexcept override { return message.c_str(); }
};

struct program_name_scope {
  program_name_scope(const char* name, const char* usage);
  ~program_name_scope();
  program_name_scope(const program_name_scope&) = delete;
  program_name_scope& operator=(const program_name_scope&) = delete;
  char saved_name[9];
  const char* saved_usage;
};

void set_program_name(const char* argv0, name_case letter_case);
[[noreturn]] void error_exit(const char* format, ...) __attribute__((format(printf, 1, 2)));
[[noreturn]] void file_error_exit(const char* file, long line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
[[noreturn]] void system_error_exit(int error, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
std::string report_place(const error_report& report);
std::string report_text(const error_report& report);
std::string usage_report();
[[noreturn]] void usage_exit();
std::string escape_report_text(const char* text);
