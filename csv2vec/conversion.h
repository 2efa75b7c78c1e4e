// The table's data rows turned into labelled vectors: the values read and scaled, the labels
// made words.
//   label_word     a field as a label: blanks at both ends cut, every blank inside made '_',
//                  and a '#' at its start too, which would make the label line a comment
//   one_line       a text for the label line or a comment line: blanks at both ends cut, every
//                  line break and other control character made a space
//   refuse_value_at     ends with the report of a field that is no value (column from 1)
//   refuse_empty_label  ends with the report of an empty label
//   convert_table  every data row with a number in each value column and a label that is not
//                  empty; a row without is refused with a report naming its line and column, or
//                  with drop left out and counted
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "csv2vec/column_choice.h"
#include "csv2vec/column_scaling.h"
#include "csv2vec/csv_reader.h"

struct conversion {
  std::vector<size_t> rows;          // the data rows kept, in table order
  std::vector<std::string> labels;   // each kept row's label line
  std::vector<float> values;         // scaled, row after row, in the plan's order of values
  std::vector<column_scale> scales;  // one per value column
  size_t data_rows = 0;              // below the header
  size_t dropped = 0;
  long first_dropped_line = 0;
  size_t first_dropped_column = 0;  // 0-based
};

std::string label_word(std::string_view field);
std::string one_line(std::string_view text);
[[noreturn]] void refuse_value_at(const char* file_name, long line, size_t column,
                                  std::string_view name, std::string_view field);
[[noreturn]] void refuse_empty_label(const char* file_name, long line, size_t column,
                                     std::string_view name);
conversion convert_table(const csv_table& table, const column_plan& plan, scaling_method method,
                         bool drop, const char* file_name);
