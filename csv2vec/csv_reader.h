// Reading a table in CSV as RFC 4180 has it: fields separated by one delimiter character,
// records ended by LF, CR LF or a lone CR, and fields in double quotes that hold delimiters,
// line breaks and doubled quotes ("" for one "). Blanks before an opening and after a closing
// quote are allowed; a quote inside a field that does not start with one is kept as it stands.
// A UTF-8 byte-order mark at the start is skipped. Empty lines, and lines of nothing but blanks
// other than the delimiter, are no records.
//   parse_records   the records of text into table, at most max_records of them; on a fault
//                   stops and returns it (the records before it stay), else a fault of kind none
//   find_delimiter  the delimiter of the first records: of comma, semicolon and tab the one that
//                   splits each of them into the same number of fields, at least two (tab
//                   first, then semicolon, then comma when more than one does); else the one
//                   that makes the most fields of the first record; comma when none occurs
//   read_table      every record of text, or ends with the report of the first fault, which
//                   names the file, the line and the column; a record with another number of
//                   fields than the first is such a fault
//   field_at        the field of a row and a column
//   field_text      its decoded text
//   stream_of_file      a table read from an open file a record at a time, holding only the bytes
//   stream_of_text      of the record being read (or the whole text given)
//   stream_delimiter    find_delimiter on the first records of the stream
//   read_stream_record  the next record appended to table; false at the end. Ends with the
//                       report of a fault as soon as it is read, as read_table gives it, and
//                       with "cannot be read" when the file cannot
//   report_fault        ends with the report of a fault of a table of that many columns
//   report_at       ends with the report "file \"NAME\", line L, column C\nMESSAGE"; the column
//                   as its number, with its name in brackets when it has one
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

struct csv_field {
  size_t start = 0;   // in csv_table::text
  size_t length = 0;  // decoded bytes
  long line = 0;      // physical line of the file where the field starts
};

// Every record has the same number of fields: parse_records stops at one that has another.
struct csv_table {
  std::string text;               // the decoded fields, one after another
  std::vector<csv_field> fields;  // record after record
  size_t columns = 0;             // fields of each record
  size_t rows = 0;                // records
};

// more: the text read so far ends before the record does (only while more input follows).
enum class csv_fault_kind { none, open_quote, after_quote, nul_byte, ragged, more };

struct csv_fault {
  csv_fault_kind kind = csv_fault_kind::none;
  long line = 0;
  size_t column = 0;    // 1-based; ragged: the first column that one of the records lacks
  size_t fields = 0;    // ragged: the fields of the record that differs from the first
  long first_line = 0;  // ragged: the line of the first record
};

csv_fault parse_records(std::string_view text, char delimiter, size_t max_records,
                        csv_table& table);
char find_delimiter(std::string_view text);
csv_table read_table(std::string_view text, char delimiter, const char* file_name);

struct csv_stream {
  FILE* file = nullptr;  // null when the text is all there is
  const char* name = "";
  std::string text;  // read and not yet let go
  size_t at = 0;     // the next record's start in text
  long line = 1;
  bool final = false;    // text holds the rest of the input
  bool started = false;  // the byte-order mark is behind
  size_t columns = 0;    // of the first record
  long first_line = 0;
  size_t block = 65536;  // the least read at a time
};

csv_stream stream_of_file(FILE* file, const char* file_name);
csv_stream stream_of_text(std::string text, const char* file_name);
char stream_delimiter(csv_stream& stream);
bool read_stream_record(csv_stream& stream, char delimiter, csv_table& table);
void report_fault(const csv_fault& fault, size_t columns, const char* file_name);

inline const csv_field& field_at(const csv_table& table, size_t row, size_t column) {
  return table.fields[row * table.columns + column];
}
inline std::string_view field_text(const csv_table& table, const csv_field& field) {
  return std::string_view(table.text).substr(field.start, field.length);
}

[[noreturn]] void report_at(const char* file_name, long line, size_t column,
                            std::string_view column_name, const std::string& message);
