// Which columns of a table become the values and which the label. Columns are chosen by name
// (a header's field, blanks at both ends aside) or by number from 1; a name is looked up
// first, so that a header name that is a number stands for its own column.
//   looks_like_header  the first row is a header: none of its fields is a number and a later
//                      row holds one
//   column_name        the header name of a column, "" without a header
//   summarize_columns  per column, what the data rows (those below a header) hold
//   count_field        a data row's field into its column's summary
//   choose_columns     the values from the -c list (names, numbers and ranges such as 3-5,
//                      separated by commas; null for every column of numbers), the label from
//                      the -l column (null for the first column of text; "0" for the row
//                      number); the other columns follow the label on its line. A header whose
//                      first name is empty, as R and pandas write it, makes the first column the
//                      row names: the label, never a value, unless the options say otherwise.
//                      choose_columns_from does the same from the header row alone (table
//                      holds at least the first row) and the columns' summaries. Ends with a report
//                      for a column that is not there, chosen twice or named ambiguously, and when
//                      no value column is left
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "csv2vec/csv_reader.h"

struct column_summary {
  size_t numbers = 0;        // fields that are numbers
  size_t texts = 0;          // fields that are not empty and not numbers
  size_t first_gap_row = 0;  // the first field that is no number, when one is not
  long first_gap_line = 0;
  std::string first_gap_text;  // blanks at both ends cut
  bool has_gap = false;
};

struct column_plan {
  bool header = false;
  std::vector<size_t> values;  // 0-based, in the order they are written
  bool row_number_label = false;
  size_t label = 0;                // when the label is not the row number
  std::vector<size_t> others;      // after the label on its line, in table order
  std::vector<std::string> notes;  // warnings: numeric columns left out of the default values
};

bool looks_like_header(const csv_table& table);
std::string_view column_name(const csv_table& table, bool header, size_t column);
std::vector<column_summary> summarize_columns(const csv_table& table, bool header);
void count_field(column_summary& summary, std::string_view field, bool number, size_t row,
                 long line);
column_plan choose_columns_from(const csv_table& table, bool header,
                                const std::vector<column_summary>& summaries,
                                const char* value_list, const char* label_column,
                                const char* file_name);
column_plan choose_columns(const csv_table& table, bool header, const char* value_list,
                           const char* label_column, const char* file_name);
