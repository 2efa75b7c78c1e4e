#include "csv2vec/table_conversion.h"

#include <utility>

#include "common/diagnostics.h"
#include "csv2vec/cell_number.h"
#include "csv2vec/vector_writer.h"

namespace {

// One column of the kept rows: as numbers while it is (or may be) a value column, as text
// while it is (or may be) part of the label line; a column may be both.
struct kept_column {
  bool numbers = false;
  bool text = false;
  bool may_turn = false;      // a value column now that may turn out to hold text (no -c)
  std::vector<float> narrow;  // as read, without scaling
  std::vector<double> wide;   // to scale, or while the column may turn
  // A column that turns has its earlier fields back from the numbers as the shortest text of
  // the double, and from these where the field's text is another (such as 1.50).
  std::vector<size_t> other_rows;
  std::string other_chars;
  std::vector<size_t> other_ends;
  std::string chars;  // the fields, blanks at both ends cut, one after another
  std::vector<size_t> ends;
  std::vector<long> lines;
  std::string_view text_at(size_t k) const {
    size_t start = k == 0 ? 0 : ends[k - 1];
    return std::string_view(chars).substr(start, ends[k] - start);
  }
  void add_text(std::string_view field, long line) {
    chars += field;
    ends.push_back(chars.size());
    lines.push_back(line);
  }
};

// A field that the first bad value of a row refused, reported once the whole table is read.
struct refused_value {
  bool found = false;
  long line = 0;
  size_t column = 0;  // 0-based
  std::string text;
};

struct table_intake {
  converter_options options;
  const char* name = "";
  csv_table head;  // the first row, which names the columns when it is a header
  bool header = false;
  bool keeping = true;  // false once nothing more needs keeping
  bool values_listed = false;
  std::vector<size_t> listed;  // the -c columns, when they could be found
  std::vector<column_summary> summaries;
  std::vector<kept_column> columns;
  std::vector<size_t> rows;  // table rows of the kept rows
  size_t data_rows = 0;
  size_t dropped = 0;
  long first_dropped_line = 0;
  size_t first_dropped_column = 0;
  refused_value refused;
  std::vector<bool> number;  // the fields of the row being taken
  std::vector<float> narrow;
  std::vector<double> wide;
};

// Turns a column kept as numbers into one kept as text, from its numbers.
void keep_as_text(kept_column& column) {
  size_t next_other = 0;
  for (size_t k = 0; k < column.wide.size(); ++k) {
    if (next_other < column.other_rows.size() && column.other_rows[next_other] == k) {
      size_t start = next_other == 0 ? 0 : column.other_ends[next_other - 1];
      std::string_view chars(column.other_chars);
      column.add_text(chars.substr(start, column.other_ends[next_other] - start), 0);
      ++next_other;
    } else {
      column.add_text(shortest_text(column.wide[k]), 0);
    }
  }
  kept_column as_text;
  as_text.text = true;
  as_text.chars = std::move(column.chars);
  as_text.ends = std::move(column.ends);
  as_text.lines = std::move(column.lines);
  column = std::move(as_text);
}

// Decides what each column keeps, once the header is known. The columns are chosen for real
// only when the whole table is read; here the -c and -l columns are looked up from the header
// alone, and when that fails the same report comes then, so nothing needs keeping.
void plan_intake(table_intake& in) {
  size_t count = in.head.columns;
  in.summaries.assign(count, {});
  in.columns.assign(count, {});
  std::vector<column_summary> all_numbers(count);
  for (column_summary& s : all_numbers) s.numbers = 1;
  column_plan early;
  try {
    early = choose_columns_from(in.head, in.header, all_numbers, in.options.values,
                                in.options.label, in.name);
  } catch (const error_report&) {
    in.keeping = false;
    return;
  }
  std::vector<bool> is_value(count);
  for (size_t c : early.values) is_value[c] = true;
  in.values_listed = in.options.values != nullptr;
  if (in.values_listed) in.listed = early.values;
  for (size_t c = 0; c < count; ++c) {
    kept_column& column = in.columns[c];
    column.numbers = is_value[c];
    column.text = !is_value[c] || (in.options.label && !early.row_number_label && c == early.label);
    column.may_turn = column.numbers && !column.text && !in.values_listed;
  }
}

void keep_number(kept_column& column, scaling_method method, float narrow, double wide,
                 std::string_view text) {
  if (method == scaling_method::none) column.narrow.push_back(narrow);
  if (method != scaling_method::none || column.may_turn) column.wide.push_back(wide);
  if (column.may_turn && shortest_text(wide) != text) {
    column.other_rows.push_back(column.wide.size() - 1);
    column.other_chars += text;
    column.other_ends.push_back(column.other_chars.size());
  }
}

// One data row: counted for the column choice, and kept as the choice may need it.
void take_row(table_intake& in, const csv_table& table, size_t at, size_t r) {
  ++in.data_rows;
  size_t count = table.columns;
  std::vector<bool>& number = in.number;
  std::vector<float>& narrow = in.narrow;
  std::vector<double>& wide = in.wide;
  number.assign(count, false);
  narrow.assign(count, 0);
  wide.assign(count, 0);
  for (size_t c = 0; c < count; ++c) {
    const csv_field& field = field_at(table, at, c);
    std::string_view text = field_text(table, field);
    number[c] = cell_number(text, &narrow[c], &wide[c]);
    count_field(in.summaries[c], text, number[c], r, field.line);
  }
  if (!in.keeping) return;
  scaling_method method = in.options.method;
  if (in.values_listed) {
    for (size_t c : in.listed) {
      if (number[c]) continue;
      const csv_field& field = field_at(table, at, c);
      if (!in.options.drop) {
        // Rows below it are not needed: the conversion ends here unless an earlier fault does.
        in.refused = {true, field.line, c, std::string(field_text(table, field))};
        in.keeping = false;
        return;
      }
      if (in.dropped++ == 0) {
        in.first_dropped_line = field.line;
        in.first_dropped_column = c;
      }
      return;
    }
  }
  in.rows.push_back(r);
  for (size_t c = 0; c < count; ++c) {
    kept_column& column = in.columns[c];
    const csv_field& field = field_at(table, at, c);
    std::string_view text = trim_blanks(field_text(table, field));
    if (column.numbers && !number[c]) {
      // Without -c only: this column is no value column after all.
      column.numbers = false;
      if (!column.text) keep_as_text(column);
    }
    if (column.numbers) {
      keep_number(column, method, narrow[c], wide[c], text);
    }
    if (column.text) column.add_text(text, field.line);
  }
}

bool has_number(const csv_table& table, size_t row) {
  for (size_t c = 0; c < table.columns; ++c) {
    float narrow;
    double wide;
    if (cell_number(field_text(table, field_at(table, row, c)), &narrow, &wide)) return true;
  }
  return false;
}

// The label line of kept row k, as convert_table makes it.
std::string kept_label_line(const table_intake& in, const column_plan& plan, size_t k) {
  std::string line;
  if (plan.row_number_label) {
    line = std::to_string(in.rows[k] - (plan.header ? 1 : 0) + 1);
  } else {
    const kept_column& column = in.columns[plan.label];
    line = label_word(column.text_at(k));
    if (line.empty()) {
      refuse_empty_label(in.name, column.lines[k], plan.label + 1,
                         column_name(in.head, plan.header, plan.label));
    }
  }
  for (size_t c : plan.others) {
    std::string text = one_line(in.columns[c].text_at(k));
    if (!text.empty()) line += " " + text;
  }
  return line;
}

conversion kept_conversion(table_intake& in, const column_plan& plan) {
  conversion result;
  result.data_rows = in.data_rows;
  for (size_t k = 0; k < in.rows.size(); ++k) result.labels.push_back(kept_label_line(in, plan, k));
  if (in.refused.found) {
    size_t c = in.refused.column;
    refuse_value_at(in.name, in.refused.line, c + 1, column_name(in.head, plan.header, c),
                    in.refused.text);
  }
  result.rows = std::move(in.rows);
  result.dropped = in.dropped;
  result.first_dropped_line = in.first_dropped_line;
  result.first_dropped_column = in.first_dropped_column;
  size_t count = result.rows.size(), width = plan.values.size();
  scaling_method method = in.options.method;
  result.values.resize(count * width);
  for (size_t v = 0; v < width; ++v) {
    kept_column& column = in.columns[plan.values[v]];
    bool none = method == scaling_method::none;
    column_scale scale = fit_scale(method, column.wide.data(), none ? 0 : count, 1);
    for (size_t k = 0; k < count; ++k) {
      result.values[k * width + v] =
          scaled_value(scale, none ? column.narrow[k] : 0, none ? 0 : column.wide[k]);
    }
    result.scales.push_back(scale);
    column.narrow = {};
    column.wide = {};
  }
  return result;
}

}  // namespace

csv_converted convert_csv_stream(csv_stream& stream, const converter_options& options) {
  const char* name = stream.name;
  char delimiter = options.delimiter ? options.delimiter : stream_delimiter(stream);
  table_intake in;
  in.options = options;
  in.name = name;
  if (!read_stream_record(stream, delimiter, in.head)) {
    error_exit("file \"%s\"\nNo rows: the table is empty", name);
  }
  // The rows read to tell whether the first is a header: up to the first that holds a number.
  csv_table early_rows;
  if (options.header == header_rule::detect) {
    if (!has_number(in.head, 0)) {
      while (read_stream_record(stream, delimiter, early_rows)) {
        if (has_number(early_rows, early_rows.rows - 1)) {
          in.header = true;
          break;
        }
      }
    }
  } else {
    in.header = options.header == header_rule::present;
  }
  plan_intake(in);
  size_t r = 0;
  if (!in.header) take_row(in, in.head, 0, r);
  ++r;
  for (size_t e = 0; e < early_rows.rows; ++e) take_row(in, early_rows, e, r++);
  early_rows = csv_table();
  csv_table row;
  for (;;) {
    row.text.clear();
    row.fields.clear();
    row.rows = 0;
    if (!read_stream_record(stream, delimiter, row)) break;
    take_row(in, row, 0, r++);
  }
  if (in.header && in.data_rows == 0) error_exit("file \"%s\"\nNo rows below the header", name);
  // Only the header row stays: the reports and the writer take the column names from it.
  if (!in.header) in.head = csv_table{"", {}, in.head.columns, 0};
  column_plan plan =
      choose_columns_from(in.head, in.header, in.summaries, options.values, options.label, name);
  conversion vectors = kept_conversion(in, plan);
  if (vectors.rows.empty()) {
    error_exit("file \"%s\"\nNo rows left: each has a missing or non-numeric value", name);
  }
  return csv_converted{delimiter, std::move(in.head), std::move(plan), std::move(vectors)};
}

csv_converted convert_csv_table(std::string input, const converter_options& options,
                                const char* name) {
  csv_stream stream = stream_of_text(std::move(input), name);
  return convert_csv_stream(stream, options);
}
std::vector<std::string> conversion_warnings(const csv_converted& converted) {
  const csv_table& table = converted.table;
  const column_plan& plan = converted.plan;
  const conversion& vectors = converted.vectors;
  std::vector<std::string> warnings = plan.notes;
  if (vectors.dropped > 0) {
    size_t column = vectors.first_dropped_column;
    std::string name(column_name(table, plan.header, column));
    warnings.push_back(std::to_string(vectors.dropped) +
                       " rows left out for a missing or non-numeric value, the first on line " +
                       std::to_string(vectors.first_dropped_line) + ", column " +
                       std::to_string(column + 1) + (name.empty() ? "" : " (\"" + name + "\")"));
  }
  for (size_t k = 0; k < plan.values.size(); ++k) {
    const column_scale& scale = vectors.scales[k];
    if (scale.method == scaling_method::none || !scale.constant) continue;
    std::string name(column_name(table, plan.header, plan.values[k]));
    warnings.push_back("column " + std::to_string(plan.values[k] + 1) +
                       (name.empty() ? "" : " (\"" + name + "\")") + " holds " +
                       shortest_text(scale.smallest) +
                       " in every row: its values are written as 0");
  }
  return warnings;
}
