// Output files and the check of every write to them and to the standard streams. A write, flush
// or close that fails ends the program with the report "Write error on \"%s\": %s", the file's
// name and the system's reason ("Write error on the standard output: %s" for the standard
// output, "... the standard error stream: %s" for that one).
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
//   file_set               files written complete or absent and together: open_file_set makes
//                          each one's temporary file (replace_file.h), with the report
//                          "Bestand \"%s\" kan niet geopend worden" for one that cannot be
//                          made; write_file_set is close_file_set, then place_file_set. A
//                          set that goes before (a report, a stop) removes the temporary files
//                          it made: none of its files is replaced
//   close_file_set         writes, flushes and closes each file of the set with its bytes, with
//                          the write error of a file that fails
//   place_file_set         renames the closed files into place one after the other; an ending
//                          signal (temporary_files.h) that comes meanwhile waits for the last
//                          rename. A set with a record name writes that record of its renames
//                          first (rename_record.h) and removes it after the last rename and
//                          the sync of the folders; should a rename fail, the record and the
//                          temporary files not yet renamed stay for the next opener to finish
//   write_complete_files   a set of files given as bytes, opened and written at once
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "common/replace_file.h"

struct file_set {
  file_set() = default;
  ~file_set();
  file_set(const file_set&) = delete;
  file_set& operator=(const file_set&) = delete;
  std::vector<std::string> names;
  std::vector<replacement> files;
  size_t renamed = 0;
  std::string record;  // of the renames (rename_record.h); "" for none
};

struct file_bytes {
  std::string name;
  const std::string* bytes;
};

FILE* create_output_file(const char* name);
extern const char cannot_create_format[];
FILE* create_complete_file(const char* name, const char* failure_format = cannot_create_format);
void write_text(FILE* stream, const char* text);
void write_format(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
void check_output(FILE* stream);
void flush_output(FILE* stream);
void close_output_file(FILE* stream);
void close_standard_output();
void open_file_set(file_set& set, const std::vector<std::string>& names);
void write_file_set(file_set& set, const std::vector<const std::string*>& bytes);
void close_file_set(file_set& set, const std::vector<const std::string*>& bytes);
void place_file_set(file_set& set);
void write_complete_files(const file_bytes* files, size_t count);
