#include "common/file_set.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "common/diagnostics.h"
#include "common/output_file.h"
#include "common/rename_record.h"
#include "common/temporary_files.h"

file_set::~file_set() {
  for (size_t i = renamed; i < files.size(); ++i) abandon_replacement(&files[i]);
}

void open_file_set(file_set& set, const std::vector<std::string>& names) {
  set.files.reserve(set.files.size() + names.size());
  for (const std::string& name : names) {
    replacement target;
    if (!open_replacement(name.c_str(), &target)) {
      int reason = errno ? errno : EIO;
      system_error_exit(reason, cannot_create_format, name.c_str(), strerror(reason));
    }
    set.files.push_back(target);
    set.names.push_back(name);
  }
}

void close_file_set(file_set& set, const std::vector<const std::string*>& bytes) {
  for (size_t i = 0; i < set.files.size(); ++i) {
    FILE* file = set.files[i].file;
    const std::string& text = *bytes[i];
    if (fwrite(text.data(), 1, text.size(), file) != text.size() || fflush(file) != 0) {
      write_error("\"" + set.names[i] + "\"", errno);
    }
  }
  // Every close is checked before the first rename: a failure that a file system reports only
  // at the close (a disk found full late) replaces none of the files either.
  for (size_t i = 0; i < set.files.size(); ++i) {
    if (!finish_replacement(&set.files[i])) {
      write_error("\"" + set.names[i] + "\"", errno);
    }
  }
}

// Once the record is written the set is committed: a failed rename leaves the record and the
// files it names, which the next opener of the set renames, instead of removing them.
void place_file_set(file_set& set) {
  ending_signals_held hold;
  std::vector<rename_step> steps;
  std::vector<std::string> finals;
  for (const replacement& file : set.files) {
    if (file.temporary_path.empty()) continue;
    steps.push_back({file.temporary_path, file.final_path});
    finals.push_back(file.final_path);
  }
  if (!set.record.empty() && !write_rename_record(set.record, steps)) {
    write_error("\"" + set.record + "\"", errno);
  }
  for (; set.renamed < set.files.size(); ++set.renamed) {
    if (place_replacement(&set.files[set.renamed])) continue;
    int reason = errno;
    if (!set.record.empty()) {
      for (size_t i = set.renamed; i < set.files.size(); ++i) {
        keep_temporary_file(set.files[i].note);
        set.files[i] = replacement{};
      }
    }
    write_error("\"" + set.names[set.renamed] + "\"", reason);
  }
  if (!sync_folders(finals)) write_error("\"" + set.names.back() + "\"", errno);
  if (!set.record.empty() && !remove_rename_record(set.record)) {
    write_error("\"" + set.record + "\"", errno);
  }
}

void write_complete_files(const file_bytes* files, size_t count) {
  std::vector<std::string> names;
  std::vector<const std::string*> bytes;
  for (size_t i = 0; i < count; ++i) {
    names.push_back(files[i].name);
    bytes.push_back(files[i].bytes);
  }
  file_set set;
  open_file_set(set, names);
  close_file_set(set, bytes);
  place_file_set(set);
}
