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
//   rewind_data_file    back to the first line, line_number 0
//   close_data_file
//   ~line_reader        closes a stream still open and frees the buffers: a reader that an
//                       exception leaves behind holds nothing. Readers are never copied.
//   trim_line           the reader's own trimming applied to a text in place (mapview's labels)
#pragma once

#include <cstddef>
#include <cstdio>

enum class comment_rule {
  whole_line,  // a line whose first character other than blank is '#' is skipped
  hash_word,   // a '#' at the start of the line or after a blank cuts the line there
};

struct line_reader_settings {
  comment_rule comments;
  const char* not_found_format;  // one %s for the file name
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
  ~line_reader();
};

void open_data_file(line_reader& reader, const char* name);
bool open_optional_file(line_reader& reader, const char* name);
void attach_data_stream(line_reader& reader, FILE* stream, const char* name);
bool read_data_line(line_reader& reader, bool must_have);
void rewind_data_file(line_reader& reader);
void close_data_file(line_reader& reader);
size_t trim_line(char* text, comment_rule comments);
