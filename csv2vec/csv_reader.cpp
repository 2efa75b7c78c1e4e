#include "csv2vec/csv_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "common/diagnostics.h"

namespace {

// A reading position in the text, with the physical line it is on. When the text is not final,
// more of the input follows it, and a step that would look past its end asks for more instead.
struct cursor {
  std::string_view text;
  size_t at = 0;
  long line = 1;
  bool final = true;
  bool done() const { return at >= text.size(); }
  char peek() const { return text[at]; }
  // The next n bytes decide and some of them are still to come.
  bool short_of(size_t n) const { return !final && at + n > text.size(); }
};

bool is_line_end(char c) {
  return c == '\n' || c == '\r';
}

// Steps over the line end at the cursor: CR LF counts as one.
void skip_line_end(cursor& c) {
  if (c.peek() == '\r' && c.at + 1 < c.text.size() && c.text[c.at + 1] == '\n') ++c.at;
  ++c.at;
  ++c.line;
}

bool is_field_blank(char c, char delimiter) {
  return (c == ' ' || c == '\t') && c != delimiter;
}

const csv_fault more_input{csv_fault_kind::more};

// The number of fields of the first record, which every other one must have.
struct record_shape {
  size_t columns = 0;  // 0 before the first record
  long first_line = 0;
};

// Skips the line at the cursor when it holds nothing but blanks; more when that is not known yet.
csv_fault skip_blank_line(cursor& c, char delimiter, bool* skipped) {
  size_t end = c.at;
  while (end < c.text.size() && is_field_blank(c.text[end], delimiter)) ++end;
  *skipped = false;
  if (end < c.text.size() && !is_line_end(c.text[end])) return {};
  // Blanks up to the end of what is there, or a CR that may be the first half of CR LF.
  if (!c.final && (end + 1 >= c.text.size())) return more_input;
  *skipped = true;
  c.at = end;
  if (!c.done()) skip_line_end(c);
  return {};
}

// A quoted field from the opening quote at the cursor; its text is appended to out.
csv_fault read_quoted(cursor& c, char delimiter, std::string& out, size_t column) {
  long opening_line = c.line;
  ++c.at;
  for (;;) {
    if (c.short_of(2)) return more_input;
    if (c.done()) return {csv_fault_kind::open_quote, opening_line, column};
    char ch = c.peek();
    if (ch == '"') {
      if (c.at + 1 < c.text.size() && c.text[c.at + 1] == '"') {
        out += '"';
        c.at += 2;
        continue;
      }
      ++c.at;
      break;
    }
    if (ch == '\0') return {csv_fault_kind::nul_byte, c.line, column};
    if (is_line_end(ch)) {
      size_t from = c.at;
      skip_line_end(c);
      out.append(c.text.substr(from, c.at - from));
      continue;
    }
    out += ch;
    ++c.at;
  }
  while (!c.done() && is_field_blank(c.peek(), delimiter)) ++c.at;
  if (c.short_of(1)) return more_input;
  if (!c.done() && c.peek() != delimiter && !is_line_end(c.peek())) {
    return {csv_fault_kind::after_quote, c.line, column};
  }
  return {};
}

// An unquoted field up to the delimiter or the line end; its text is appended to out.
csv_fault read_plain(cursor& c, char delimiter, std::string& out, size_t column) {
  size_t from = c.at;
  while (!c.done() && c.peek() != delimiter && !is_line_end(c.peek())) {
    if (c.peek() == '\0') return {csv_fault_kind::nul_byte, c.line, column};
    ++c.at;
  }
  if (c.short_of(1)) return more_input;
  out.append(c.text.substr(from, c.at - from));
  return {};
}

// One record from the cursor, which stands at its first character, into fields.
csv_fault read_record(cursor& c, char delimiter, std::string& text,
                      std::vector<csv_field>& fields) {
  for (size_t column = 1;; ++column) {
    csv_field field{text.size(), 0, c.line};
    size_t start = c.at;
    while (!c.done() && is_field_blank(c.peek(), delimiter)) ++c.at;
    csv_fault fault;
    if (c.short_of(1)) return more_input;
    if (!c.done() && c.peek() == '"') {
      fault = read_quoted(c, delimiter, text, column);
    } else {
      c.at = start;
      fault = read_plain(c, delimiter, text, column);
    }
    if (fault.kind != csv_fault_kind::none) return fault;
    field.length = text.size() - field.start;
    fields.push_back(field);
    if (c.done()) return {};
    if (is_line_end(c.peek())) {
      if (c.short_of(2)) return more_input;
      skip_line_end(c);
      return {};
    }
    ++c.at;  // the delimiter
  }
}

// The next record at the cursor into table, blank lines skipped; a fault of kind none with no
// record added at the end of the text. On a fault the cursor and the table stay as they were.
csv_fault next_record(cursor& c, char delimiter, record_shape& shape, csv_table& table,
                      bool* added) {
  *added = false;
  cursor start = c;
  for (;;) {
    if (c.done()) return c.final ? csv_fault{} : more_input;
    bool skipped;
    csv_fault fault = skip_blank_line(c, delimiter, &skipped);
    if (fault.kind != csv_fault_kind::none) {
      c = start;
      return fault;
    }
    if (!skipped) break;
  }
  size_t text_size = table.text.size();
  std::vector<csv_field> record;
  csv_fault fault = read_record(c, delimiter, table.text, record);
  if (fault.kind == csv_fault_kind::none && shape.columns > 0 && record.size() != shape.columns) {
    fault = {csv_fault_kind::ragged, record.front().line,
             std::min(record.size(), shape.columns) + 1, record.size(), shape.first_line};
  }
  if (fault.kind != csv_fault_kind::none) {
    table.text.resize(text_size);
    if (fault.kind == csv_fault_kind::more) c = start;
    return fault;
  }
  if (shape.columns == 0) shape = {record.size(), record.front().line};
  table.columns = shape.columns;
  table.fields.insert(table.fields.end(), record.begin(), record.end());
  ++table.rows;
  *added = true;
  return {};
}

// The byte-order mark at the start is skipped; more when the text is too short to tell.
bool skip_byte_order_mark(cursor& c) {
  if (c.short_of(3) && std::string_view("\xEF\xBB\xBF").starts_with(c.text)) return false;
  if (c.text.substr(0, 3) == "\xEF\xBB\xBF") c.at = 3;
  return true;
}

// The records of the text, as parse_records reads them; more when the text is not final and
// ends before max_records of them are known.
csv_fault parse_some(cursor& c, char delimiter, size_t max_records, csv_table& table) {
  if (!skip_byte_order_mark(c)) return more_input;
  record_shape shape;
  while (table.rows < max_records) {
    bool added;
    csv_fault fault = next_record(c, delimiter, shape, table, &added);
    if (fault.kind != csv_fault_kind::none) return fault;
    if (!added) return {};
  }
  return {};
}

// The delimiter as find_delimiter chooses it; more when the first records are not all there.
csv_fault delimiter_of(std::string_view text, bool final, char* chosen) {
  // Twenty records are enough to see a pattern and cheap on a table of any size.
  const size_t sample = 20;
  char widest = ',';
  size_t widest_fields = 1;
  for (char candidate : {'\t', ';', ','}) {
    csv_table table;
    cursor c{text, 0, 1, final};
    csv_fault fault = parse_some(c, candidate, sample, table);
    if (fault.kind == csv_fault_kind::more) return fault;
    bool consistent = fault.kind != csv_fault_kind::ragged && table.rows > 0;
    if (consistent && table.columns >= 2) {
      *chosen = candidate;
      return {};
    }
    if (table.columns > widest_fields) {
      widest = candidate;
      widest_fields = table.columns;
    }
  }
  *chosen = widest;
  return {};
}

std::string columns_text(size_t count) {
  return std::to_string(count) + (count == 1 ? " column" : " columns");
}

}  // namespace

csv_fault parse_records(std::string_view text, char delimiter, size_t max_records,
                        csv_table& table) {
  cursor c{text};
  return parse_some(c, delimiter, max_records, table);
}

char find_delimiter(std::string_view text) {
  char chosen;
  delimiter_of(text, true, &chosen);
  return chosen;
}

void report_at(const char* file_name, long line, size_t column, std::string_view column_name,
               const std::string& message) {
  std::string place = std::to_string(column);
  if (!column_name.empty()) place += " (\"" + std::string(column_name) + "\")";
  error_exit("file \"%s\", line %li, column %s\n%s", file_name, line, place.c_str(),
             message.c_str());
}

void report_fault(const csv_fault& fault, size_t columns, const char* file_name) {
  switch (fault.kind) {
    case csv_fault_kind::none:
    case csv_fault_kind::more:
      break;
    case csv_fault_kind::open_quote:
      report_at(file_name, fault.line, fault.column, "",
                "The quoted field that starts here has no closing quote");
    case csv_fault_kind::after_quote:
      report_at(file_name, fault.line, fault.column, "",
                "Text after the closing quote (a quote inside a quoted field is written \"\")");
    case csv_fault_kind::nul_byte:
      report_at(file_name, fault.line, fault.column, "",
                "A NUL byte: the file is not text (it may be UTF-16; save it as UTF-8)");
    case csv_fault_kind::ragged:
      report_at(file_name, fault.line, fault.column, "",
                "A row of " + columns_text(fault.fields) + ", where the first row (line " +
                    std::to_string(fault.first_line) + ") has " + columns_text(columns));
  }
}

csv_table read_table(std::string_view text, char delimiter, const char* file_name) {
  csv_table table;
  csv_fault fault = parse_records(text, delimiter, SIZE_MAX, table);
  if (fault.kind != csv_fault_kind::none) report_fault(fault, table.columns, file_name);
  return table;
}

csv_stream stream_of_file(FILE* file, const char* file_name) {
  csv_stream stream;
  stream.file = file;
  stream.name = file_name;
  return stream;
}

csv_stream stream_of_text(std::string text, const char* file_name) {
  csv_stream stream;
  stream.text = std::move(text);
  stream.name = file_name;
  stream.final = true;
  return stream;
}

// Reads at least as much again as the stream holds, so that a long record costs reads in
// proportion to its length; the bytes already taken are let go first.
static void read_more(csv_stream& stream) {
  stream.text.erase(0, stream.at);
  stream.at = 0;
  size_t want = std::max(stream.block, stream.text.size());
  size_t held = stream.text.size();
  stream.text.resize(held + want);
  size_t got = fread(stream.text.data() + held, 1, want, stream.file);
  stream.text.resize(held + got);
  if (ferror(stream.file)) {
    error_exit("File \"%s\" cannot be read: %s", stream.name, strerror(errno));
  }
  if (got < want) stream.final = true;
}

char stream_delimiter(csv_stream& stream) {
  char chosen;
  while (delimiter_of(stream.text, stream.final, &chosen).kind == csv_fault_kind::more) {
    read_more(stream);
  }
  return chosen;
}

bool read_stream_record(csv_stream& stream, char delimiter, csv_table& table) {
  for (;;) {
    cursor c{stream.text, stream.at, stream.line, stream.final};
    if (!stream.started && !skip_byte_order_mark(c)) {
      read_more(stream);
      continue;
    }
    record_shape shape{stream.columns, stream.first_line};
    bool added;
    csv_fault fault = next_record(c, delimiter, shape, table, &added);
    if (fault.kind == csv_fault_kind::more) {
      // The skipped mark, if any, is skipped again from the start of the text.
      read_more(stream);
      continue;
    }
    if (fault.kind != csv_fault_kind::none) report_fault(fault, shape.columns, stream.name);
    stream.started = true;
    stream.columns = shape.columns;
    stream.first_line = shape.first_line;
    stream.at = c.at;
    stream.line = c.line;
    // After a record far longer than a read, the room it took is let go.
    if (stream.text.capacity() > 16 * stream.block && 2 * stream.at > stream.text.size()) {
      stream.text.erase(0, stream.at);
      stream.at = 0;
      stream.text.shrink_to_fit();
    }
    return added;
  }
}
