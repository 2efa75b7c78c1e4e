// Data-file line reader: hands over one meaningful line at a time, trimmed at both ends, with
// blank lines and comment lines skipped. Lines of any length are read whole.
//   open_data_file      opens a file, or ends with the program's not-found report; a folder
//                       gets that report followed by the system's reason, ": Is a directory"
//   open_optional_file  the same, but false for a file that cannot be opened (a file that a
//                       program may go without); a folder is still reported
//   attach_data_stream  reads from a stream the caller opened (a memory stream in tests)
//   read_data_line      next meaningful line into reader.line; at the end of the file false, or
//                       with must_have the report "Unexpected end of file in \"%s\""; a UTF-8
//                       byte-order mark at the start of the file is skipped
//   rewind_data_file    back to the first line of the same open file for its second reading,
//                       line_number 0; with a changed_format, the changed report when it cannot
//                       go back. The checks below need a changed_format
//   check_second_reading  at the end of the second reading: the changed report unless it read
//                       the same lines, byte for byte, as the first and the file still has the
//                       size and modification time that it had when it was opened
//   in_second_reading   true from the rewind on: a line that the first reading took and the
//                       second cannot is a change of the file
//   report_changed      the changed report, settings.changed_format with the file's name: for
//                       what the second reading finds that the first did not. In the second
//                       reading, a file that ends where read_data_line must have a line gets
//                       it too
//   close_data_file
//   ~line_reader        closes a stream still open and frees the buffers: a reader that an
//                       exception leaves behind holds nothing. Readers are never copied.
//   trim_line           the reader's own trimming applied to a text in place (mapview's labels)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

enum class comment_rule {
  whole_line,  // a line whose first character other than blank is '#' is skipped
  hash_word,   // a '#' at the start of the line or after a blank cuts the line there
};

struct line_reader_settings {
  comment_rule comments;
  const char* not_found_format;  // one %s for the file name
  // One %s for the file name; only for a program that reads its file twice.
  const char* changed_format = nullptr;
};

struct line_reader {
  line_reader_settings settings;
  FILE* stream = nullptr;
  const char* file_name = "";
  long line_number = 0;  // physical lines read since the file was opened or rewound
  char* line = nullptr;  // the current meaningful line, NUL-terminated
  size_t length = 0;     // its length in bytes
  // Read buffer and the storage of a line that spans buffer refills.
  char* buffer = nullptr;
  size_t buffer_start = 0, buffer_end = 0;
  char* long_line = nullptr;
  size_t long_capacity = 0;
  bool at_end = false;
  // For the check of a second reading: the file's size and modification time at the open (when
  // it is a file), the lines of the first reading (-1 while it lasts) and a hash of the lines
  // read in each reading so far.
  bool file_known = false;
  long long file_size = 0;
  long long file_seconds = 0, file_nanoseconds = 0;
  long first_lines = -1;
  uint64_t first_hash = 0, hash = 0;
  ~line_reader();
};

void open_data_file(line_reader& reader, const char* name);
bool open_optional_file(line_reader& reader, const char* name);
void attach_data_stream(line_reader& reader, FILE* stream, const char* name);
bool read_data_line(line_reader& reader, bool must_have);
void rewind_data_file(line_reader& reader);
void check_second_reading(line_reader& reader);
[[noreturn]] void report_changed(const line_reader& reader);
inline bool in_second_reading(const line_reader& reader) {
  return reader.first_lines >= 0;
}
void close_data_file(line_reader& reader);
size_t trim_line(char* text, comment_rule comments);
