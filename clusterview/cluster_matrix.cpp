/*
 * Runs the ordering pass over entries that carry only their file position, then the display pass
 * over the order it left, and gathers both in one record.
 */
#include "clusterview/cluster_matrix.h"

clustering_result cluster_matrix(const float* const* matrix, int count) {
  size_t n = static_cast<size_t>(count);
  std::vector<vector_entry> entries(n);
  std::vector<vector_entry*> order(n), order_copy(n);
  for (int i = 0; i < count; ++i) {
    entries[i].ordinal = i;
    order[i] = &entries[i];
  }
  clustering_result result;
  result.complete = order_leaves(order.data(), count, matrix, order_copy.data(),
                                 &result.largest_merge_distance, nullptr);
  // An incomplete result goes back with leaf_order, group_positions and merges still empty.
  if (!result.complete) return result;
  for (vector_entry* entry : order) result.leaf_order.push_back(entry->ordinal);
  result.group_positions.resize(n);
  result.merges.resize(n > 0 ? n - 1 : 0);
  display_merges(order.data(), count, matrix, result.group_positions.data(), result.merges.data());
  return result;
}
