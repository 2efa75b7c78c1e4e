#include "common/output_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/replace_file.h"

const char cannot_create_format[] = "Bestand \"%s\" kan niet geopend worden";

namespace {

// The files of this module still open, with the names the reports give them.
struct output_entry {
  FILE* stream;
  std::string name;
  bool complete;
  replacement target;  // complete files
};

std::vector<output_entry> open_files;

output_entry* entry_of(FILE* stream) {
  for (output_entry& entry : open_files) {
    if (entry.stream == stream) return &entry;
  }
  return nullptr;
}

// The reason is the errno of the failure that was just seen, or, when no call failed just now
// (a failure that no check saw at the time), an input/output error.
[[noreturn]] void write_error(const char* name, int reason) {
  error_exit("Write error on %s: %s", name, strerror(reason ? reason : EIO));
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
    error_exit(failure_format, name, strerror(errno));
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
