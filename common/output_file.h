// Output files as values, and the check of every write to them: a write, flush or close that
// fails ends with the report "Write error on %s: %s", the file's name as the value gives it and
// the system's reason.
//   output_file           an open file: its stream, its name as the reports give it (quoted, as
//                         "\"m.log\"", or "the standard output"), and for a complete file its
//                         replacement (replace_file.h)
//   create_output_file    a file written in place as the program goes (mapgen's log), an
//                         existing one emptied; "Bestand \"%s\" kan niet geopend worden: %s" when
//                         it cannot be created
//   create_complete_file  a file written complete or absent: it appears under its name only at
//                         close_output_file, and a report or an exit before that removes what
//                         was written; the same report when it cannot be created, or the
//                         caller's own, whose format takes the name and the system's reason
//   write_text            fputs, checked
//   write_format          fprintf, checked
//   check_output          after a write of the caller's own: the report when it failed
//   flush_output          fflush, checked
//   close_output_file     flushes and closes the file, a complete file renamed into place;
//                         checked
#pragma once

#include <cstdio>
#include <string>

#include "common/replace_file.h"

struct output_file {
  FILE* stream = nullptr;
  std::string name;
  bool complete = false;
  replacement target;  // of a complete file
};

extern const char cannot_create_format[];
output_file create_output_file(const char* name);
output_file create_complete_file(const char* name,
                                 const char* failure_format = cannot_create_format);
void write_text(const output_file& file, const char* text);
void write_format(const output_file& file, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void check_output(const output_file& file);
void flush_output(const output_file& file);
void close_output_file(output_file& file);
[[noreturn]] void write_error(const std::string& name, int reason);
