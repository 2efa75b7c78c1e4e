// Output files and the check of every write to them and to the standard streams. A write, flush
// or close that fails ends the program with the report "Write error on \"%s\": %s", the file's
// name and the system's reason ("Write error on the standard output: %s" for the standard
// output, "... the standard error stream: %s" for that one).
//   lock_output_file       takes the advisory lock on a regular file that create_output_file
//                          will write, opening it without emptying it: false when another open
//                          of the file holds the lock. A name that cannot be opened yet is left
//                          to create_output_file's report; a file made here goes at the end of
//                          the process unless create_output_file took it
//   create_output_file     a file written in place as the program goes (mapgen's log), an
//                          existing one emptied; "Bestand \"%s\" kan niet geopend worden" when it
//                          cannot be created
//   create_complete_file   a file written complete or absent (replace_file.h): it appears under
//                          its name only at close_output_file, and an exit before that removes
//                          what was written; the same report when it cannot be created, or the
//                          program's own, whose format takes the name and the system's reason
//   write_text             fputs, checked
//   write_format           fprintf, checked
//   check_output           after a write of the caller's own: the report when it failed
//   flush_output           fflush, checked
//   close_output_file      flushes and closes a file of this module, a complete file renamed
//                          into place; checked
//   close_standard_output  flushes and closes the standard output at the end of a run; checked
#pragma once

#include <cstdio>

bool lock_output_file(const char* name);
FILE* create_output_file(const char* name);
extern const char cannot_create_format[];
FILE* create_complete_file(const char* name, const char* failure_format = cannot_create_format);
void write_text(FILE* stream, const char* text);
void write_format(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void check_output(FILE* stream);
void flush_output(FILE* stream);
void close_output_file(FILE* stream);
void close_standard_output();
