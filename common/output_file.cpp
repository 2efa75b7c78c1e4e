#include "common/output_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "common/diagnostics.h"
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

// The files that lock_output_file opened and locked, not yet taken by create_output_file.
struct locked_entry {
  std::string name;
  int descriptor;
  int note;  // of a file that lock_output_file made, removed unless it is taken
};

std::vector<locked_entry> locked_files;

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

// The name may have been removed or replaced between the open and the lock, by a run that ended
// and removed the file it had made: then the lock guards another file, and the open is tried
// again. A file made here is noted only once it is made, so that no signal removes another's.
bool lock_output_file(const char* name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    struct stat by_name, by_descriptor;
    if (stat(name, &by_name) == 0 && !S_ISREG(by_name.st_mode)) return true;
    int note = -1;
    int descriptor = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      note = note_temporary_file(name);
    } else {
      if (errno != EEXIST) return true;
      descriptor = open(name, O_WRONLY | O_CLOEXEC);
      if (descriptor < 0 && errno == ENOENT) continue;
      if (descriptor < 0) return true;
    }
    // A file system without locks leaves the file unlocked.
    if (flock(descriptor, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      close(descriptor);
      keep_temporary_file(note);
      return false;
    }
    if (fstat(descriptor, &by_descriptor) == 0 && stat(name, &by_name) == 0 &&
        by_descriptor.st_dev == by_name.st_dev && by_descriptor.st_ino == by_name.st_ino) {
      locked_files.push_back(locked_entry{name, descriptor, note});
      return true;
    }
    close(descriptor);
    keep_temporary_file(note);
  }
  return true;
}

// An existing file emptied; one that lock_output_file locked is emptied and kept open, so that
// the lock lasts as long as the process.
static FILE* open_in_place(const char* name) {
  for (size_t i = 0; i < locked_files.size(); ++i) {
    locked_entry entry = locked_files[i];
    if (entry.name != name) continue;
    locked_files.erase(locked_files.begin() + static_cast<long>(i));
    FILE* stream = ftruncate(entry.descriptor, 0) == 0 ? fdopen(entry.descriptor, "w") : nullptr;
    if (!stream) {
      close(entry.descriptor);
      return nullptr;
    }
    keep_temporary_file(entry.note);
    return stream;
  }
  return fopen(name, "w");
}

FILE* create_output_file(const char* name) {
  return add_file(name, open_in_place(name), false, replacement{});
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

void place_file_set(file_set& set) {
  ending_signals_held hold;
  for (; set.renamed < set.files.size(); ++set.renamed) {
    if (!place_replacement(&set.files[set.renamed])) {
      write_error(("\"" + set.names[set.renamed] + "\"").c_str(), errno);
    }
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
