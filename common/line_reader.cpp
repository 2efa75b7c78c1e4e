#include "common/line_reader.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/text.h"

static constexpr size_t buffer_size = 1 << 16;
static constexpr uint64_t hash_start = 0xcbf29ce484222325;

void attach_data_stream(line_reader& reader, FILE* stream, const char* name) {
  reader.stream = stream;
  reader.file_name = name;
  reader.line_number = 0;
  reader.line = nullptr;
  reader.length = 0;
  // One byte more than a fill, so a last line without a newline can still be terminated.
  if (!reader.buffer) reader.buffer = static_cast<char*>(checked_malloc(buffer_size + 1));
  reader.buffer_start = reader.buffer_end = 0;
  reader.at_end = false;
  reader.first_lines = -1;
  reader.hash = hash_start;
  struct stat status;
  int descriptor = fileno(stream);
  reader.file_known = reader.settings.changed_format && descriptor >= 0 &&
                      fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  if (reader.file_known) {
    reader.file_size = status.st_size;
    reader.file_seconds = status.st_mtim.tv_sec;
    reader.file_nanoseconds = status.st_mtim.tv_nsec;
  }
}

// A folder opens for reading, but every read of it fails, which the reader would take for the
// end of the file.
static FILE* open_readable(const line_reader& reader, const char* name) {
  FILE* stream = fopen(name, "r");
  struct stat status;
  if (stream && fstat(fileno(stream), &status) == 0 && S_ISDIR(status.st_mode)) {
    fclose(stream);
    std::string format = std::string(reader.settings.not_found_format) + ": %s";
    system_error_exit(EISDIR, format.c_str(), name, strerror(EISDIR));
  }
  return stream;
}

void open_data_file(line_reader& reader, const char* name) {
  FILE* stream = open_readable(reader, name);
  if (!stream) system_error_exit(errno ? errno : ENOENT, reader.settings.not_found_format, name);
  attach_data_stream(reader, stream, name);
}

bool open_optional_file(line_reader& reader, const char* name) {
  FILE* stream = open_readable(reader, name);
  if (stream) attach_data_stream(reader, stream, name);
  return stream != nullptr;
}

void report_changed(const line_reader& reader) {
  error_exit(reader.settings.changed_format, reader.file_name);
}

// The same open file, not the name opened anew: a file renamed onto the name meanwhile is not
// the one that the first reading measured.
void rewind_data_file(line_reader& reader) {
  bool checked = reader.settings.changed_format != nullptr;
  if (checked) {
    reader.first_lines = reader.line_number;
    reader.first_hash = reader.hash;
    reader.hash = hash_start;
  }
  if (fseeko(reader.stream, 0, SEEK_SET) != 0 && checked) report_changed(reader);
  clearerr(reader.stream);
  reader.buffer_start = reader.buffer_end = 0;
  reader.at_end = false;
  reader.line_number = 0;
}

// The file's time changes with every write to it, its size with every truncation; the hash
// tells the lines apart where a change kept both.
void check_second_reading(line_reader& reader) {
  if (reader.line_number != reader.first_lines || reader.hash != reader.first_hash) {
    report_changed(reader);
  }
  if (!reader.file_known) return;
  struct stat status;
  if (fstat(fileno(reader.stream), &status) != 0 || status.st_size != reader.file_size ||
      status.st_mtim.tv_sec != reader.file_seconds ||
      status.st_mtim.tv_nsec != reader.file_nanoseconds) {
    report_changed(reader);
  }
}

void close_data_file(line_reader& reader) {
  fclose(reader.stream);
  reader.stream = nullptr;
}

line_reader::~line_reader() {
  if (stream) fclose(stream);
  free(buffer);
  free(long_line);
}

static void append_to_long_line(line_reader& reader, size_t used, const char* piece,
                                size_t length) {
  if (used + length + 1 > reader.long_capacity) {
    size_t capacity = reader.long_capacity ? reader.long_capacity : 256;
    while (capacity < used + length + 1) capacity *= 2;
    reader.long_line = static_cast<char*>(checked_realloc(reader.long_line, capacity));
    reader.long_capacity = capacity;
  }
  memcpy(reader.long_line + used, piece, length);
}

// Mixes a physical line, every byte of it, into the hash of the reading. Each step maps the hash
// one to one, so that a line that differs in one place always changes the result.
static void hash_line(line_reader& reader, const char* text, size_t length) {
  constexpr uint64_t prime = 0x100000001b3;
  uint64_t hash = reader.hash;
  size_t i = 0;
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    memcpy(&word, text + i, 8);
    hash = (hash ^ word) * prime;
    hash = hash << 29 | hash >> 35;
  }
  for (; i < length; ++i) hash = (hash ^ static_cast<unsigned char>(text[i])) * prime;
  reader.hash = (hash ^ '\n') * prime;
}

// The next physical line without its newline, NUL-terminated; false at the end of the file.
// The length counts the text up to a NUL byte in the line, which ends it early. A line that
// lies whole in the read buffer is handed over in place; a read error counts as the end of the
// file.
static bool next_physical_line(line_reader& reader, char** text, size_t* length) {
  size_t used = 0;
  bool spanning = false;
  for (;;) {
    if (reader.buffer_start < reader.buffer_end) {
      char* begin = reader.buffer + reader.buffer_start;
      size_t available = reader.buffer_end - reader.buffer_start;
      char* newline = static_cast<char*>(memchr(begin, '\n', available));
      size_t piece = newline ? static_cast<size_t>(newline - begin) : available;
      reader.buffer_start += newline ? piece + 1 : piece;
      if (newline && !spanning) {
        if (reader.settings.changed_format) hash_line(reader, begin, piece);
        *newline = '\0';
        *text = begin;
        *length = strnlen(begin, static_cast<size_t>(newline - begin));
        return true;
      }
      append_to_long_line(reader, used, begin, piece);
      used += piece;
      spanning = true;
      if (newline) break;
    }
    if (reader.at_end) {
      if (!spanning) return false;
      break;
    }
    size_t got = fread(reader.buffer, 1, buffer_size, reader.stream);
    reader.buffer_start = 0;
    reader.buffer_end = got;
    if (got == 0) reader.at_end = true;
  }
  if (reader.settings.changed_format) hash_line(reader, reader.long_line, used);
  reader.long_line[used] = '\0';
  *text = reader.long_line;
  *length = strnlen(reader.long_line, used);
  return true;
}

// Cuts the comment and the blanks at both ends of text[0..length), which holds no NUL byte;
// returns the start of what remains and its length through *kept.
static char* trim_span(char* text, size_t length, comment_rule comments, size_t* kept) {
  if (comments == comment_rule::hash_word) {
    for (size_t i = 0; i < length; ++i) {
      if (text[i] == '#' && (i == 0 || is_blank(text[i - 1]))) {
        length = i;
        break;
      }
    }
  }
  while (length > 0 && is_blank(text[length - 1])) --length;
  text[length] = '\0';
  char* start = text;
  while (is_blank(*start)) ++start;
  if (comments == comment_rule::whole_line && *start == '#') start = text + length;
  *kept = static_cast<size_t>(text + length - start);
  return start;
}

// 3 when the text begins with the UTF-8 byte-order mark EF BB BF, else 0. Editors put one
// before the first line of a file they save as UTF-8.
static size_t byte_order_mark(const char* text, size_t length) {
  return length >= 3 && memcmp(text, "\xEF\xBB\xBF", 3) == 0 ? 3 : 0;
}

bool read_data_line(line_reader& reader, bool must_have) {
  char* text;
  size_t length;
  while (next_physical_line(reader, &text, &length)) {
    if (++reader.line_number == 1) {
      size_t mark = byte_order_mark(text, length);
      text += mark;
      length -= mark;
    }
    size_t kept;
    char* start = trim_span(text, length, reader.settings.comments, &kept);
    if (kept > 0) {
      reader.line = start;
      reader.length = kept;
      return true;
    }
  }
  if (!must_have) return false;
  // The first reading found the line there.
  if (in_second_reading(reader)) report_changed(reader);
  error_exit("Unexpected end of file in \"%s\"", reader.file_name);
}

size_t trim_line(char* text, comment_rule comments) {
  size_t kept;
  char* start = trim_span(text, strlen(text), comments, &kept);
  memmove(text, start, kept + 1);
  return kept;
}
