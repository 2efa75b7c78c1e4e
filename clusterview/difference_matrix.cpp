#include "clusterview/difference_matrix.h"

#include "common/allocation.h"

clustering_storage allocate_matrix(int count) {
  size_t n = static_cast<size_t>(count);
  clustering_storage storage;
  storage.difference_matrix = checked_array<float*>(n);
  for (size_t i = 0; i < n; ++i) storage.difference_matrix[i] = checked_array<float>(n);
  storage.order_copy = checked_array<vector_entry*>(n);
  storage.group_positions = checked_array<group_position>(n);
  // One vector has no merge; a block of zero bytes would be refused.
  if (count > 1) storage.merges = checked_array<merge_record>(n - 1);
  return storage;
}

void fill_difference_matrix(const vector_table& table, float** matrix, FILE* progress) {
  // Still the file order: table position and ordinal agree.
  for (int i = 0; i < table.count; ++i) {
    if (progress) {
      fputc('.', progress);
      fflush(progress);
    }
    for (int j = i; j < table.count; ++j) {
      float d = squared_distance(table.refs[i]->values, table.refs[j]->values, table.length);
      matrix[j][i] = d;
      matrix[i][j] = d;
    }
  }
  if (progress) fputc('\n', progress);
}
