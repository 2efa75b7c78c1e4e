/*
 * Converts between vector tables and records that hold their values row by row. read_vector_values
 * loads a file into a temporary table and packs its rows into the record's own storage.
 * check_vector_values holds a record to the rules of the file format, and value_table then builds
 * entries that point into the record's floats. The check belongs before the table, which takes the
 * counts and labels as they are.
 */
#include "common/vector_values.h"

#include <cmath>
#include <cstring>

#include "common/diagnostics.h"
#include "common/text.h"

vector_values read_vector_values(const char* name) {
  program_name_scope scope("mapgen", "");
  vector_values vectors;
  // Frees the loaded table on leaving the function, also when an allocation below throws.
  struct table_owner {
    vector_table table;
    ~table_owner() { free_vector_table(table); }
  } loaded;
  load_vector_file(loaded.table, name,
                   line_reader_settings{comment_rule::whole_line, "Bestand \"%s\" niet gevonden"},
                   &vectors.label_lines);
  const vector_table& table = loaded.table;
  size_t length = static_cast<size_t>(table.length);
  vectors.count = table.count;
  vectors.length = table.length;
  // Multiplied as size_t, since a product such as 70000 x 70000 does not fit in an int.
  vectors.storage.resize(static_cast<size_t>(table.count) * length);
  vectors.labels.reserve(static_cast<size_t>(table.count));
  for (int i = 0; i < table.count; ++i) {
    const vector_entry& entry = table.entries[i];
    memcpy(&vectors.storage[i * length], entry.values, length * sizeof(float));
    vectors.labels.emplace_back(entry.label);
  }
  // Taken after the resize, which may move the buffer. Moving the record keeps the buffer, so the
  // pointer stays valid for whoever receives it.
  vectors.values = vectors.storage.data();
  return vectors;
}

static bool is_word(const std::string& label) {
  if (label.empty()) return false;
  for (char c : label) {
    // A NUL inside the string would cut the label short where value_table passes it on as c_str().
    if (c == '\0' || is_blank(c)) return false;
  }
  return true;
}

// What the reader would hand over as the label line: the label, then nothing or blanks and
// more, trimmed at the end, without a line break or a NUL.
static bool is_label_line(const std::string& line, const std::string& label) {
  if (line.compare(0, label.size(), label) != 0) return false;
  if (line.size() == label.size()) return true;
  // The line is longer than the label here, so this index exists. For the label pear, "pear red"
  // passes, while "pears" and "pear " fail.
  if (!is_blank(line[label.size()]) || is_blank(line.back())) return false;
  for (char c : line) {
    if (c == '\0' || c == '\n' || c == '\r') return false;
  }
  return true;
}

void check_vector_values(const vector_values& v) {
  if (v.count < 1) error_exit("No vectors");
  if (v.length < 1) error_exit("Vector length %i: it must be at least 1", v.length);
  // The row loop below indexes labels and label_lines by row, so their sizes are compared first.
  if (v.labels.size() != static_cast<size_t>(v.count)) {
    error_exit("%zu labels for %i vectors", v.labels.size(), v.count);
  }
  if (!v.label_lines.empty() && v.label_lines.size() != static_cast<size_t>(v.count)) {
    error_exit("%zu label lines for %i vectors", v.label_lines.size(), v.count);
  }
  for (int row = 0; row < v.count; ++row) {
    if (!is_word(v.labels[row])) {
      error_exit("Label of row %i: it must be one word, without blanks or NUL", row);
    }
    if (!v.label_lines.empty() && !is_label_line(v.label_lines[row], v.labels[row])) {
      error_exit("Label line of row %i: it must begin with the label, then a blank", row);
    }
    const float* values = v.values + static_cast<size_t>(row) * v.length;
    for (int column = 0; column < v.length; ++column) {
      if (!std::isfinite(values[column])) {
        error_exit("Value of row %i, column %i is not a finite number", row, column);
      }
    }
  }
}

value_table::value_table(const vector_values& vectors, table_layout layout) {
  // Set before the first add_vector, which chooses by layout the array that it grows.
  table.layout = layout;
  // Keeps free_vector_table from freeing the floats, which belong to the record; it still frees
  // the copied labels.
  table.values_owned = false;
  table.length = vectors.length;
  for (int row = 0; row < vectors.count; ++row) {
    vector_entry* entry = add_vector(table, vectors.labels[row].c_str());
    // The training reorders the entries, never the values they point to.
    entry->values = const_cast<float*>(vectors.values + static_cast<size_t>(row) * vectors.length);
  }
}

value_table::~value_table() {
  free_vector_table(table);
}
