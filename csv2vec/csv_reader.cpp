#include "csv2vec/csv_reader.h"

#include <algorithm>
#include <cstdint>

#include "common/diagnostics.h"

namespace {

// A reading position in the text, with the physical line it is on.
struct cursor {
  std::string_view text;
  size_t at = 0;
  long line = 1;
  bool done() const { return at >= text.size(); }
  char peek() const { return text[at]; }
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

// True when the line at the cursor holds nothing but blanks; the cursor is then past its end.
bool skip_blank_line(cursor& c, char delimiter) {
  size_t end = c.at;
  while (end < c.text.size() && is_field_blank(c.text[end], delimiter)) ++end;
  if (end < c.text.size() && !is_line_end(c.text[end])) return false;
  c.at = end;
  if (!c.done()) skip_line_end(c);
  return true;
}

// A quoted field from the opening quote at the cursor; its text is appended to out.
csv_fault read_quoted(cursor& c, char delimiter, std::string& out, size_t column) {
  long opening_line = c.line;
  ++c.at;
  for (;;) {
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
      skip_line_end(c);
      return {};
    }
    ++c.at;  // the delimiter
  }
}

std::string columns_text(size_t count) {
  return std::to_string(count) + (count == 1 ? " column" : " columns");
}

}  // namespace

csv_fault parse_records(std::string_view text, char delimiter, size_t max_records,
                        csv_table& table) {
  cursor c{text};
  if (text.substr(0, 3) == "\xEF\xBB\xBF") c.at = 3;
  std::vector<csv_field> record;
  while (!c.done() && table.rows < max_records) {
    if (skip_blank_line(c, delimiter)) continue;
    record.clear();
    size_t text_size = table.text.size();
    csv_fault fault = read_record(c, delimiter, table.text, record);
    if (fault.kind == csv_fault_kind::none && table.rows > 0 && record.size() != table.columns) {
      fault = {csv_fault_kind::ragged, record.front().line,
               std::min(record.size(), table.columns) + 1, record.size(), table.fields[0].line};
    }
    if (fault.kind != csv_fault_kind::none) {
      table.text.resize(text_size);
      return fault;
    }
    if (table.rows == 0) table.columns = record.size();
    table.fields.insert(table.fields.end(), record.begin(), record.end());
    ++table.rows;
  }
  return {};
}

char find_delimiter(std::string_view text) {
  // Twenty records are enough to see a pattern and cheap on a table of any size.
  const size_t sample = 20;
  char widest = ',';
  size_t widest_fields = 1;
  for (char candidate : {'\t', ';', ','}) {
    csv_table table;
    csv_fault fault = parse_records(text, candidate, sample, table);
    bool consistent = fault.kind != csv_fault_kind::ragged && table.rows > 0;
    if (consistent && table.columns >= 2) return candidate;
    if (table.columns > widest_fields) {
      widest = candidate;
      widest_fields = table.columns;
    }
  }
  return widest;
}

void report_at(const char* file_name, long line, size_t column, std::string_view column_name,
               const std::string& message) {
  std::string place = std::to_string(column);
  if (!column_name.empty()) place += " (\"" + std::string(column_name) + "\")";
  error_exit("file \"%s\", line %li, column %s\n%s", file_name, line, place.c_str(),
             message.c_str());
}

csv_table read_table(std::string_view text, char delimiter, const char* file_name) {
  csv_table table;
  csv_fault fault = parse_records(text, delimiter, SIZE_MAX, table);
  switch (fault.kind) {
    case csv_fault_kind::none:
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
                    std::to_string(fault.first_line) + ") has " + columns_text(table.columns));
  }
  return table;
}
