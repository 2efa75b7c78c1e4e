/*
 * Turns a table already read into scaled vectors in two passes. The first reads the value columns
 * of each data row into two parallel arrays, the float as read and the double, and builds the
 * row's label line; the second fits one scale per column over the kept rows and applies it.
 * Scaling has to wait for the first pass, since dropped rows must not count in a minimum or a
 * mean.
 */
#include "csv2vec/conversion.h"

#include "common/text.h"
#include "csv2vec/cell_number.h"

std::string label_word(std::string_view field) {
  std::string word(trim_blanks(field));
  for (char& c : word) {
    if (is_blank(c)) c = '_';
  }
  if (!word.empty() && word[0] == '#') word[0] = '_';
  return word;
}

std::string one_line(std::string_view text) {
  std::string line(trim_blanks(text));
  for (char& c : line) {
    // Without the cast, bytes of UTF-8 text would be negative where char is signed and count as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return line;
}

namespace {

// The label line of a data row: the label, then the other columns that are not empty.
std::string label_line(const csv_table& table, const column_plan& plan, size_t row, size_t data_row,
                       const char* file_name) {
  std::string line;
  if (plan.row_number_label) {
    line = std::to_string(data_row);
  } else {
    const csv_field& field = field_at(table, row, plan.label);
    line = label_word(field_text(table, field));
    if (line.empty()) {
      refuse_empty_label(file_name, field.line, plan.label + 1,
                         column_name(table, plan.header, plan.label));
    }
  }
  for (size_t c : plan.others) {
    std::string text = one_line(field_text(table, field_at(table, row, c)));
    if (!text.empty()) line += " " + text;
  }
  return line;
}

[[noreturn]] void refuse_value(const csv_table& table, const column_plan& plan, size_t row,
                               size_t column, const char* file_name) {
  const csv_field& field = field_at(table, row, column);
  refuse_value_at(file_name, field.line, column + 1, column_name(table, plan.header, column),
                  field_text(table, field));
}

}  // namespace

void refuse_value_at(const char* file_name, long line, size_t column, std::string_view name,
                     std::string_view field) {
  std::string_view text = trim_blanks(field);
  std::string shown = "\"" + std::string(text) + "\"";
  // 1e39 is a decimal too large for a float, n/a is no decimal at all.
  std::string message = text.empty()       ? "Missing value"
                        : is_decimal(text) ? "Not a finite 32-bit float: " + shown
                                           : "No number: " + shown;
  report_at(file_name, line, column, name, message + " (-m drop leaves out such rows)");
}

void refuse_empty_label(const char* file_name, long line, size_t column, std::string_view name) {
  report_at(file_name, line, column, name,
            "Empty label (-l chooses another column, -l 0 the row number)");
}

conversion convert_table(const csv_table& table, const column_plan& plan, scaling_method method,
                         bool drop, const char* file_name) {
  conversion result;
  size_t first = plan.header ? 1 : 0;
  size_t width = plan.values.size();
  result.data_rows = table.rows - first;
  std::vector<float> as_read;
  std::vector<double> wide;
  as_read.reserve(result.data_rows * width);
  wide.reserve(result.data_rows * width);
  for (size_t r = first; r < table.rows; ++r) {
    // Where this row's values begin in both arrays, to cut them back to if a later column fails.
    size_t kept = as_read.size();
    bool complete = true;
    for (size_t c : plan.values) {
      float value;
      double number;
      if (!cell_number(field_text(table, field_at(table, r, c)), &value, &number)) {
        if (!drop) refuse_value(table, plan, r, c, file_name);
        if (result.dropped++ == 0) {
          result.first_dropped_line = field_at(table, r, c).line;
          result.first_dropped_column = c;
        }
        complete = false;
        // One bad field settles the row, so a row with two counts once in dropped.
        break;
      }
      as_read.push_back(value);
      wide.push_back(number);
    }
    if (!complete) {
      as_read.resize(kept);
      wide.resize(kept);
      continue;
    }
    result.rows.push_back(r);
    // The label is made after the values, so a dropped row may have an empty one. Row numbers
    // count the table's data rows: with the second of three dropped, the labels are 1 and 3.
    result.labels.push_back(label_line(table, plan, r, r - first + 1, file_name));
  }
  size_t count = result.rows.size();
  for (size_t k = 0; k < width; ++k) {
    // The values lie row after row, so column k starts at k and goes on in steps of width.
    result.scales.push_back(fit_scale(method, wide.data() + k, count, width));
  }
  result.values.resize(count * width);
  for (size_t i = 0; i < count * width; ++i) {
    // With a width of 2, entry 5 is row 2, column 1, counted from 0.
    result.values[i] = scaled_value(result.scales[i % width], as_read[i], wide[i]);
  }
  return result;
}
