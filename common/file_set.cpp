#include "common/file_set.h"

#include <cerrno>
#include <cstdio>

#include "common/diagnostics.h"
#include "common/output_file.h"
#include "common/temporary_files.h"

file_set::~file_set() {
  for (size_t i = renamed; i < files.size(); ++i) abandon_replacement(&files[i]);
}

void open_file_set(file_set& set, const std::vector<std::string>& names) {
  set.files.reserve(set.files.size() + names.size());
  for (const std::string& name : names) {
    replacement target;
    if (!open_replacement(name.c_str(), &target)) {
      system_error_exit(errno ? errno : EIO, "Bestand \"%s\" kan niet geopend worden",
                        name.c_str());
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

void place_file_set(file_set& set) {
  ending_signals_held hold;
  for (; set.renamed < set.files.size(); ++set.renamed) {
    if (!place_replacement(&set.files[set.renamed])) {
      write_error("\"" + set.names[set.renamed] + "\"", errno);
    }
  }
}
