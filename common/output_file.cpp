/*
 * Opens output files in place or through a replacement, and ends every failed call in write_error,
 * which does not return. Both ways of creating a file build their value in opened, and its
 * complete flag later decides how the file is closed.
 */
#include "common/output_file.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "common/diagnostics.h"

const char cannot_create_format[] = "Bestand \"%s\" kan niet geopend worden: %s";

// The reason is the errno of the failure that was just seen, or, when no call failed just now
// (a failure that no check saw at the time), an input/output error.
void write_error(const std::string& name, int reason) {
  if (!reason) reason = EIO;
  system_error_exit(reason, "Write error on %s: %s", name.c_str(), strerror(reason));
}

// errno is read here, so nothing that might change it may come between the failed open and this
// call.
static output_file opened(const char* name, FILE* stream, const char* failure_format) {
  if (!stream) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    system_error_exit(errno, failure_format, name, strerror(errno));
#pragma GCC diagnostic pop
  }
  output_file file;
  file.stream = stream;
  file.name = "\"" + std::string(name) + "\"";
  return file;
}

output_file create_output_file(const char* name) {
  return opened(name, fopen(name, "w"), cannot_create_format);
}

output_file create_complete_file(const char* name, const char* failure_format) {
  replacement target;
  FILE* stream = open_replacement(name, &target) ? target.file : nullptr;
  output_file file = opened(name, stream, failure_format);
  file.complete = true;
  file.target = target;
  return file;
}

void check_output(const output_file& file) {
  if (ferror(file.stream)) write_error(file.name, errno);
}

void write_text(const output_file& file, const char* text) {
  if (fputs(text, file.stream) < 0) write_error(file.name, errno);
}

void write_format(const output_file& file, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int written = vfprintf(file.stream, format, arguments);
  // This has to precede the check, because write_error does not come back.
  va_end(arguments);
  if (written < 0) write_error(file.name, errno);
}

void flush_output(const output_file& file) {
  if (fflush(file.stream) != 0) write_error(file.name, errno);
  // A flush can succeed while the stream still carries the error of an earlier write. errno may
  // have changed since then, so 0 is passed and the report gives EIO.
  if (ferror(file.stream)) write_error(file.name, 0);
}

void close_output_file(output_file& file) {
  bool closed;
  if (file.complete) {
    // The replacement holds the same stream, so it must not be closed here as well.
    closed = commit_replacement(&file.target);
  } else {
    flush_output(file);
    closed = fclose(file.stream) == 0;
  }
  // Cleared before the report, so that the value keeps no closed stream even when the close
  // failed.
  file.stream = nullptr;
  if (!closed) write_error(file.name, errno);
}
