/*
 * Builds small vector tables in memory, one entry for each row of values, and reads the labels
 * back in table order as one string to compare with.
 */
#include "clusterview/test_tables.h"

#include "common/allocation.h"

vector_table make_table(const std::vector<std::vector<float>>& rows) {
  vector_table table;
  table.layout = table_layout::references;
  // The first row's size becomes the table's length, so there has to be at least one row.
  table.length = static_cast<int>(rows.front().size());
  for (const auto& row : rows) {
    // One character, 'A' plus the count before the add: a count of 2 gives C.
    std::string label(1, static_cast<char>('A' + table.count));
    vector_entry* entry = add_vector(table, label.c_str());
    entry->values = checked_array<float>(row.size());
    for (size_t k = 0; k < row.size(); ++k) entry->values[k] = row[k];
  }
  return table;
}

vector_table make_table(std::initializer_list<float> values) {
  std::vector<std::vector<float>> rows;
  for (float v : values) rows.push_back({v});
  return make_table(rows);
}

std::string order_labels(const vector_table& table) {
  std::string labels;
  for (int i = 0; i < table.count; ++i) {
    if (i) labels += ' ';
    labels += table.refs[i]->label;
  }
  return labels;
}
