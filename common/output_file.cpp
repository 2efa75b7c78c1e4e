#include "common/output_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/rename_record.h"
#include "common/replace_file.h"
#include "common/temporary_files.h"

const char cannot_create_format[] = "Bestand \"%s\" kan niet geopend worden";

namespace {

// The files of this module still open, with the names the reports give them. Each thread has
// its own: a call writes its files on its own thread, and its reports name only them.
struct output_entry {
  FILE* stream;
  std::string name;
  bool complete;
  replacement target;  // complete files
};

thread_local std::vector<output_entry> open_files;

output_entry* entry_of(FILE* stream) {
  for (output_entry& entry : open_files) {
    if (entry.stream == stream) return &entry;
  }
  return nullptr;
}

// The reason is the errno of the failure that was just seen, or, when no call failed just now
// (a failure that no check saw at the time), an input/output error.
[[noreturn]] void write_error(const char* name, int reason) {
  if (!reason) reason = EIO;
  system_error_exit(reason, "Write error on %s: %s", name, strerror(reason));
}

// The stream as the reports name it.
std::string name_of(FILE* stream) {
  if (stream == stdout) return "the standard output";
  if (stream == stderr) return "the standard error stream";
  output_entry* entry = entry_of(stream);
  return "\"" + (entry ? entry->name : std::string()) + "\"";
}

[[noreturn]] void write_error(FILE* stream, int reason) {
  write_error(name_of(stream).c_str(), reason);
}

FILE* add_file(const char* name, FILE* stream, bool complete, const replacement& target,
               const char* failure_format = cannot_create_format) {
  if (!stream) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    system_error_exit(errno, failure_format, name, strerror(errno));
#pragma GCC diagnostic pop
  }
  open_files.push_back(output_entry{stream, name, complete, target});
  return stream;
}

}  // namespace

FILE* create_output_file(const char* name) {
  return add_file(name, fopen(name, "w"), false, replacement{});
}

FILE* create_complete_file(const char* name, const char* failure_format) {
  replacement target;
  FILE* stream = open_replacement(name, &target) ? target.file : nullptr;
  return add_file(name, stream, true, target, failure_format);
}

void check_output(FILE* stream) {
  if (ferror(stream)) write_error(stream, errno);
}

void write_text(FILE* stream, const char* text) {
  if (fputs(text, stream) < 0) write_error(stream, errno);
}

void write_format(FILE* stream, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int written = vfprintf(stream, format, arguments);
  va_end(arguments);
  if (written < 0) write_error(stream, errno);
}

void flush_output(FILE* stream) {
  if (fflush(stream) != 0) write_error(stream, errno);
  if (ferror(stream)) write_error(stream, 0);
}

void close_output_file(FILE* stream) {
  std::string name = name_of(stream);
  output_entry* entry = entry_of(stream);
  bool closed;
  if (entry->complete) {
    closed = commit_replacement(&entry->target);
  } else {
    flush_output(stream);
    closed = fclose(stream) == 0;
  }
  if (!closed) write_error(name.c_str(), errno);
  open_files.erase(open_files.begin() + (entry - open_files.data()));
}

void close_standard_output() {
  flush_output(stdout);
  if (fclose(stdout) != 0) write_error("the standard output", errno);
}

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
      write_error(("\"" + set.names[i] + "\"").c_str(), errno);
    }
  }
  // Every close is checked before the first rename: a failure that a file system reports only
  // at the close (a disk found full late) replaces none of the files either.
  for (size_t i = 0; i < set.files.size(); ++i) {
    if (!finish_replacement(&set.files[i])) {
      write_error(("\"" + set.names[i] + "\"").c_str(), errno);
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
    write_error(("\"" + set.record + "\"").c_str(), errno);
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
    write_error(("\"" + set.names[set.renamed] + "\"").c_str(), reason);
  }
  if (!sync_folders(finals)) write_error(("\"" + set.names.back() + "\"").c_str(), errno);
  if (!set.record.empty() && !remove_rename_record(set.record)) {
    write_error(("\"" + set.record + "\"").c_str(), errno);
  }
}

void write_file_set(file_set& set, const std::vector<const std::string*>& bytes) {
  close_file_set(set, bytes);
  place_file_set(set);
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
  write_file_set(set, bytes);
}
