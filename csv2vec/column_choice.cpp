/*
 * Turns a table, or its header row and column summaries, into a plan of 0-based column indices.
 * The summaries come from running each data field through count_field. choose_columns_from settles
 * the values first, since the choice of a label can depend on them, and gathers the columns left
 * over as the others. Names and numbers from the options go through one lookup, find_column, over
 * a map built once per plan. A choice that cannot be met ends the program through error_exit, and
 * the code after such a check relies on that.
 */
#include "csv2vec/column_choice.h"

#include <algorithm>
#include <unordered_map>

#include "common/diagnostics.h"
#include "csv2vec/cell_number.h"

namespace {

bool is_number(const csv_table& table, size_t row, size_t column) {
  float value;
  double wide;
  return cell_number(field_text(table, field_at(table, row, column)), &value, &wide);
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A column number from 1 as typed; 0 when it is out of range or too long to be one.
size_t column_number(std::string_view digits, size_t columns) {
  // Nine digits stay below 10^9, so stoul cannot overflow even a 32-bit unsigned long. Leading
  // zeros count towards the nine, and a typed 0 gives 0 as well, which find_column reports as no
  // column.
  if (digits.size() > 9) return 0;
  size_t number = std::stoul(std::string(digits));
  return number <= columns ? number : 0;
}

std::string quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

// The columns of each header name, so that a name is found without a look at every column.
struct column_names {
  const csv_table& table;
  bool header;
  // The keys are views, not copies: the text that column_name points into must outlive the map.
  std::unordered_map<std::string_view, std::vector<size_t>> columns;
};

column_names names_of(const csv_table& table, bool header) {
  column_names names{table, header, {}};
  if (!header) return names;
  for (size_t c = 0; c < table.columns; ++c) {
    std::vector<size_t>& named = names.columns[column_name(table, header, c)];
    // The first two tell a name of one column from an ambiguous one.
    if (named.size() < 2) named.push_back(c);
  }
  return names;
}

const std::vector<size_t>& named_columns(const column_names& names, std::string_view name) {
  // The result is a reference, so an unknown name needs an empty list that outlives the call.
  static const std::vector<size_t> none;
  auto found = names.columns.find(name);
  return found == names.columns.end() ? none : found->second;
}

// The 0-based column that a name or a number stands for.
size_t find_column(const column_names& names, std::string_view item, const char* file_name) {
  const csv_table& table = names.table;
  bool header = names.header;
  std::string_view wanted = trim_blanks(item);
  if (header) {
    const std::vector<size_t>& named = named_columns(names, wanted);
    if (named.size() > 1) {
      error_exit("The name %s is that of columns %zu and %zu of \"%s\": choose by number",
                 quoted(wanted).c_str(), named[0] + 1, named[1] + 1, file_name);
    }
    if (named.size() == 1) return named[0];
  }
  if (all_digits(wanted)) {
    size_t number = column_number(wanted, table.columns);
    if (number == 0) {
      error_exit("No column %s in \"%s\": its columns are 1 to %zu", std::string(wanted).c_str(),
                 file_name, table.columns);
    }
    return number - 1;
  }
  if (header) error_exit("No column %s in the header of \"%s\"", quoted(wanted).c_str(), file_name);
  error_exit("No column %s in \"%s\", which has no header: choose columns by number",
             quoted(wanted).c_str(), file_name);
}

// The columns of a -c list in its order: names, numbers and ranges between commas.
std::vector<size_t> listed_columns(const column_names& names, std::string_view list,
                                   const char* file_name) {
  std::vector<size_t> columns;
  size_t start = 0;
  for (;;) {
    // After the last comma find gives npos, which min turns into the list's length, the sign to
    // stop. For "3,w" comma is 1, then 3. A trailing comma leaves one more item, an empty one,
    // which is reported.
    size_t comma = std::min(list.find(',', start), list.size());
    std::string_view item = trim_blanks(list.substr(start, comma - start));
    if (item.empty()) error_exit("An empty column name in -c \"%s\"", std::string(list).c_str());
    // Blanks beside the dash are not digits, so "3 - 5" is no range and is looked up whole, as a
    // name.
    size_t dash = item.find('-');
    bool is_range = dash != std::string_view::npos && all_digits(item.substr(0, dash)) &&
                    all_digits(item.substr(dash + 1));
    // A name that looks like a range is still a name.
    if (is_range && !named_columns(names, item).empty()) is_range = false;
    if (is_range) {
      // Each end may itself be a header name: under the header id,2019,2020,3 the range 2019-3
      // runs from index 1 to index 3.
      size_t first = find_column(names, item.substr(0, dash), file_name);
      size_t last = find_column(names, item.substr(dash + 1), file_name);
      if (first > last) {
        error_exit("The columns %s run backwards: give the smaller number first",
                   std::string(item).c_str());
      }
      for (size_t c = first; c <= last; ++c) columns.push_back(c);
    } else {
      columns.push_back(find_column(names, item, file_name));
    }
    if (comma == list.size()) break;
    start = comma + 1;
  }
  // Checked on the finished list, so that overlaps such as "2-4,3" or a number and a name of the
  // same column are found too.
  std::vector<bool> chosen(names.table.columns);
  for (size_t column : columns) {
    if (chosen[column]) {
      error_exit("Column %zu is chosen twice in -c \"%s\"", column + 1, std::string(list).c_str());
    }
    chosen[column] = true;
  }
  return columns;
}

// The column as the notes name it: its number, and its name in brackets when it has one.
std::string column_place(const csv_table& table, bool header, size_t column) {
  std::string place = "column " + std::to_string(column + 1);
  std::string_view name = column_name(table, header, column);
  if (!name.empty()) place += " (" + quoted(name) + ")";
  return place;
}

// -l 0, unless a header names a column "0".
bool is_row_number(const column_names& names, std::string_view label_column) {
  std::string_view wanted = trim_blanks(label_column);
  if (!all_digits(wanted) || wanted.find_first_not_of('0') != std::string_view::npos) return false;
  return named_columns(names, wanted).empty();
}

}  // namespace

bool looks_like_header(const csv_table& table) {
  if (table.rows < 2) return false;
  for (size_t c = 0; c < table.columns; ++c) {
    if (is_number(table, 0, c)) return false;
  }
  for (size_t r = 1; r < table.rows; ++r) {
    for (size_t c = 0; c < table.columns; ++c) {
      if (is_number(table, r, c)) return true;
    }
  }
  return false;
}

std::string_view column_name(const csv_table& table, bool header, size_t column) {
  if (!header) return "";
  return trim_blanks(field_text(table, field_at(table, 0, column)));
}

void count_field(column_summary& summary, std::string_view field, bool number, size_t row,
                 long line) {
  if (number) {
    ++summary.numbers;
    return;
  }
  // An empty field is a gap but no text, so a column of numbers and empty fields has texts 0 and
  // is not picked as the label. Rows must come in table order for the gap kept here to be the
  // first.
  std::string_view held = trim_blanks(field);
  if (!held.empty()) ++summary.texts;
  if (!summary.has_gap) {
    summary.has_gap = true;
    summary.first_gap_row = row;
    summary.first_gap_line = line;
    summary.first_gap_text = held;
  }
}

std::vector<column_summary> summarize_columns(const csv_table& table, bool header) {
  std::vector<column_summary> summaries(table.columns);
  for (size_t r = header ? 1 : 0; r < table.rows; ++r) {
    for (size_t c = 0; c < table.columns; ++c) {
      const csv_field& field = field_at(table, r, c);
      count_field(summaries[c], field_text(table, field), is_number(table, r, c), r, field.line);
    }
  }
  return summaries;
}

column_plan choose_columns(const csv_table& table, bool header, const char* value_list,
                           const char* label_column, const char* file_name) {
  return choose_columns_from(table, header, summarize_columns(table, header), value_list,
                             label_column, file_name);
}

column_plan choose_columns_from(const csv_table& table, bool header,
                                const std::vector<column_summary>& summaries,
                                const char* value_list, const char* label_column,
                                const char* file_name) {
  column_plan plan;
  plan.header = header;
  column_names names = names_of(table, header);
  // A lone column with an empty name is not taken as row names, for then no column could hold the
  // values.
  bool row_names = header && table.columns > 1 && column_name(table, header, 0).empty();
  if (value_list) {
    plan.values = listed_columns(names, value_list, file_name);
  } else {
    for (size_t c = row_names ? 1 : 0; c < table.columns; ++c) {
      const column_summary& s = summaries[c];
      // Without data rows a column has no gap either, hence the test for numbers. One with both
      // numbers and a gap gets a note; one without a number is passed over silently.
      if (!s.has_gap && s.numbers > 0) {
        plan.values.push_back(c);
      } else if (s.numbers > 0) {
        std::string_view held = s.first_gap_text;
        plan.notes.push_back(column_place(table, header, c) + " is left out of the values: line " +
                             std::to_string(s.first_gap_line) + " holds " +
                             (held.empty() ? std::string("no value") : quoted(held)) +
                             " (-c with -m drop takes it without such rows)");
      }
    }
  }
  if (plan.values.empty()) {
    error_exit("file \"%s\"\nNo column holds only numbers: choose the value columns with -c",
               file_name);
  }
  std::vector<bool> is_value(table.columns);
  for (size_t c : plan.values) is_value[c] = true;
  // Must come before find_column, which would refuse 0 as out of range.
  if (label_column && is_row_number(names, label_column)) {
    plan.row_number_label = true;
  } else if (label_column) {
    // This may be one of the values too; the column then serves as both.
    plan.label = find_column(names, label_column, file_name);
  } else if (row_names && !is_value[0]) {
    // When -c takes the row names as values, the search for a text column below decides instead.
    plan.label = 0;
  } else {
    // The row number stands unless the loop finds a column outside the values with some text;
    // finding one clears the flag, which also ends the loop.
    plan.row_number_label = true;
    for (size_t c = 0; c < table.columns && plan.row_number_label; ++c) {
      if (!is_value[c] && summaries[c].texts > 0) {
        plan.label = c;
        plan.row_number_label = false;
      }
    }
  }
  for (size_t c = 0; c < table.columns; ++c) {
    // With a row number label, plan.label is still 0 and means nothing; without the flag's test,
    // column 0 would be missing from the others.
    if (!is_value[c] && (plan.row_number_label || c != plan.label)) {
      plan.others.push_back(c);
    }
  }
  return plan;
}
