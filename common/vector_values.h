// Vectors as values: the form in which a library call takes a table and in which a vector file
// is read for one.
//   vector_values        count x length floats, row by row, with the labels (the first word of
//                        each label line) and the whole label lines. The floats are the
//                        caller's (values points to them, and they must outlive every table and
//                        call that uses them) or, after read_vector_values, the record's own
//                        storage; they are never copied. label_lines may be left empty: the
//                        labels then stand for them
//   read_vector_values   a vector file read as mapgen and clusterview read it, with its error
//                        reports; the values packed row by row
//   check_vector_values  the error report for what no program would read from a vector file:
//                        no vectors, a vector length below 1, labels or label lines of another
//                        count than the vectors, a label that is empty or holds a blank or a
//                        NUL, a label line that is not the label followed by blanks and more, a
//                        value that is not a finite number (row and column counted from 0)
//   value_table          a vector table (vector_file.h) over checked values: labels copied, the
//                        values referenced, each entry's ordinal its row; freed with the record
#pragma once

#include <string>
#include <vector>

#include "common/vector_file.h"

struct vector_values {
  int count = 0;
  int length = 0;
  const float* values = nullptr;
  std::vector<std::string> labels;
  std::vector<std::string> label_lines;
  std::vector<float> storage;  // the values when the record holds them itself

  vector_values() = default;
  vector_values(vector_values&&) = default;
  vector_values& operator=(vector_values&&) = default;
  vector_values(const vector_values&) = delete;
  vector_values& operator=(const vector_values&) = delete;
  const std::string& label_line(int row) const {
    return label_lines.empty() ? labels[row] : label_lines[row];
  }
};

vector_values read_vector_values(const char* name);
void check_vector_values(const vector_values& vectors);

struct value_table {
  value_table(const vector_values& vectors, table_layout layout);
  ~value_table();
  value_table(const value_table&) = delete;
  value_table& operator=(const value_table&) = delete;
  vector_table table;
};
