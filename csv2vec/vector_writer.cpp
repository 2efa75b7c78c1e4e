/*
 * Lays out a vector file as text: # comment lines on the source and the scaling, the vector
 * length, then for each kept row its label and one value per line. put_vector_file alone fixes
 * this order and hands the text on in pieces, so writing to a stream and building a string differ
 * only in what they do with a piece. The helpers before it build the comment lines and read the
 * table just for column names and the header's line.
 */
#include "csv2vec/vector_writer.h"

#include "common/float_chars.h"
#include "common/output_file.h"

template <typename T>
static std::string shortest(T value) {
  char text[shortest_chars];
  // The length comes from shortest_to_chars, so the buffer needs no terminating NUL.
  return std::string(text, shortest_to_chars(value, text));
}

std::string shortest_text(float value) {
  return shortest(value);
}

std::string shortest_text(double value) {
  return shortest(value);
}

namespace {

std::string column_place(const csv_table& table, const column_plan& plan, size_t column) {
  std::string place = "column " + std::to_string(column + 1);
  // A quoted header field can hold a line break, which would end the comment line early, hence
  // one_line.
  std::string name = one_line(column_name(table, plan.header, column));
  if (!name.empty()) place += " (\"" + name + "\")";
  return place;
}

std::string delimiter_name(char delimiter) {
  if (delimiter == '\t') return "tab";
  return std::string("'") + delimiter + "'";
}

std::string origin_line(const table_source& source, const csv_table& table, const column_plan& plan,
                        const conversion& vectors) {
  std::string line = "# " + std::to_string(vectors.rows.size()) + " vectors by csv2vec from \"" +
                     one_line(source.name) + "\", columns separated by " +
                     delimiter_name(source.delimiter);
  if (plan.header) line += ", a header on line " + std::to_string(table.fields[0].line);
  line += "\n";
  // first_dropped_line is read only when a row was left out.
  if (vectors.dropped > 0) {
    line += "# " + std::to_string(vectors.dropped) +
            " rows left out for a missing or non-numeric value, the first on line " +
            std::to_string(vectors.first_dropped_line) + "\n";
  }
  return line;
}

std::string labels_line(const csv_table& table, const column_plan& plan) {
  std::string line = "# Labels: ";
  if (plan.row_number_label) {
    line += plan.header ? "the row number (1 for the first row below the header)"
                        : "the row number (1 for the first row)";
  } else {
    line += column_place(table, plan, plan.label);
  }
  // With unnamed columns 2 and 3 in others this adds "; after each label: column 3, column 4".
  for (size_t i = 0; i < plan.others.size(); ++i) {
    line += i == 0 ? "; after each label: " : ", ";
    line += column_place(table, plan, plan.others[i]);
  }
  return line + "\n";
}

std::string method_line(scaling_method method) {
  switch (method) {
    case scaling_method::range:
      return "# Values scaled onto [0, 1], each column on its own: value = (x - min) / (max - "
             "min)\n";
    case scaling_method::z:
      return "# Values standardised, each column on its own: value = (x - mean) / sd, the sd "
             "divided by n - 1\n";
    case scaling_method::none:
      break;
  }
  return "# Values as in the table\n";
}

std::string value_line(const csv_table& table, const column_plan& plan, size_t k,
                       const column_scale& scale) {
  std::string line =
      "# Value " + std::to_string(k + 1) + ": " + column_place(table, plan, plan.values[k]);
  // Tested before the methods: a constant column has max - min and sd of 0, so neither formula
  // applies, and its one value is noted here because the rows show only 0.
  if (scale.method != scaling_method::none && scale.constant) {
    line += ", every value " + shortest_text(scale.smallest) + ": written as 0";
  } else if (scale.method == scaling_method::range) {
    line += ", min " + shortest_text(scale.smallest) + ", max " + shortest_text(scale.largest);
  } else if (scale.method == scaling_method::z) {
    line += ", mean " + shortest_text(scale.offset) + ", sd " + shortest_text(scale.divisor);
  }
  return line + "\n";
}

}  // namespace

// The file in pieces, a row's lines at a time, handed to put.
template <typename sink>
static void put_vector_file(const table_source& source, const csv_table& table,
                            const column_plan& plan, const conversion& vectors, sink&& put) {
  std::string head = origin_line(source, table, plan, vectors) + labels_line(table, plan) +
                     method_line(source.method);
  for (size_t k = 0; k < plan.values.size(); ++k) {
    // Scales are indexed by position in plan.values, not by table column.
    head += value_line(table, plan, k, vectors.scales[k]);
  }
  head += std::to_string(plan.values.size()) + "\n";
  put(head);
  size_t width = plan.values.size();
  std::string block;
  for (size_t i = 0; i < vectors.rows.size(); ++i) {
    block = vectors.labels[i] + "\n";
    for (size_t k = 0; k < width; ++k) {
      // Values lie row after row in one array: with width 3, value 1 of row 2 is at 2 * 3 + 1 = 7.
      // Here i counts kept rows, not rows of the table.
      block += shortest_text(vectors.values[i * width + k]);
      block += '\n';
    }
    put(block);
  }
}

void write_vector_file(const output_file& out, const table_source& source, const csv_table& table,
                       const column_plan& plan, const conversion& vectors) {
  // write_text gets a C string, so a piece must hold no NUL byte.
  put_vector_file(source, table, plan, vectors,
                  [&](const std::string& piece) { write_text(out, piece.c_str()); });
}

std::string vector_file_text(const table_source& source, const csv_table& table,
                             const column_plan& plan, const conversion& vectors) {
  std::string text;
  put_vector_file(source, table, plan, vectors, [&](const std::string& piece) { text += piece; });
  return text;
}
