// Files written complete or absent and together: each one's temporary file (replace_file.h) is
// made first, all are written and closed, and only then renamed into place. A set that goes
// before its renames (a report, a stop) removes the temporary files it made: none of its files
// is replaced.
//   file_set        the set's names and replacements, and how many are renamed
//   open_file_set   makes each name's temporary file, with the report "Bestand \"%s\" kan niet
//                   geopend worden: %s" (the system's reason) for one that cannot be made
//   close_file_set  writes, flushes and closes each file of the set with its bytes, with the
//                   write error (output_file.h) of a file that fails
//   place_file_set  renames the closed files into place one after the other; an ending signal
//                   (temporary_files.h) that comes meanwhile waits for the last rename. A set
//                   with a record name writes that record of its renames first
//                   (rename_record.h) and removes it after the last rename and the sync of the
//                   folders; should a rename fail, the record and the temporary files not yet
//                   renamed stay for the next opener to finish
//   write_complete_files  a set of files given as bytes, opened, written and placed at once
#pragma once

#include <cstddef>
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

void open_file_set(file_set& set, const std::vector<std::string>& names);
void close_file_set(file_set& set, const std::vector<const std::string*>& bytes);
void place_file_set(file_set& set);

struct file_bytes {
  std::string name;
  const std::string* bytes;
};

void write_complete_files(const file_bytes* files, size_t count);
