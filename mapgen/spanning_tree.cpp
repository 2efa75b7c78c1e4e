/*
 * Joins the entries into one fragment, rescanning the whole matrix for each merge, so the time
 * grows with the cube of the count. The matrix must be filled before the search, which reads
 * distances nowhere else. Between merges, groups carries the state: the fragment label of each
 * entry.
 */
#include "mapgen/spanning_tree.h"

#include <cmath>
#include <cstddef>

#include "common/vector_file.h"

void tree_distances(const tree_input& input, float* matrix) {
  size_t n = input.count;
  for (size_t i = 0; i < n; ++i) {
    // Starting at i fills the diagonal too; both halves are needed because the link scan also
    // reads pairs with i > j.
    for (size_t j = i; j < n; ++j) {
      float squared = squared_distance(input.values[i], input.values[j], input.length);
      float d = static_cast<float>(sqrt(static_cast<double>(squared)));
      matrix[i * n + j] = d;
      matrix[j * n + i] = d;
    }
  }
}

static bool single_fragment(const int* groups, int count) {
  for (int k = 1; k < count; ++k) {
    if (groups[k] != groups[k - 1]) return false;
  }
  return true;
}

tree_result spanning_tree(const tree_input& input, const float* matrix, int* groups) {
  tree_result result;
  size_t n = input.count;
  for (int i = 0; i < input.count; ++i) groups[i] = i;
  while (!single_fragment(groups, input.count)) {
    float best = 3.37e38f;
    int a = -1, b = -1;
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        // For values 5, 0, 3 the first merge takes (0, 2) at 2, the second (1, 2) at 3 with a = 1,
        // b = 0.
        if (matrix[i * n + j] < best && groups[i] != groups[j]) {
          best = matrix[i * n + j];
          a = groups[i];
          b = groups[j];
        }
      }
    }
    // Links and last_merge of earlier merges stay in the result.
    if (a < 0) {
      result.complete = false;
      return result;
    }
    // Must precede the relabelling, which erases b. Exact equality works because best is a copy of
    // a matrix entry.
    for (size_t i = 0; i < n; ++i) {
      for (size_t j = 0; j < n; ++j) {
        if (matrix[i * n + j] == best && groups[i] == a && groups[j] == b &&
            (input.cell_x[i] != input.cell_x[j] || input.cell_y[i] != input.cell_y[j])) {
          result.links.push_back({static_cast<int>(i), static_cast<int>(j), best});
        }
      }
    }
    for (int k = 0; k < input.count; ++k) {
      if (groups[k] == b) groups[k] = a;
    }
    result.last_merge = best;
  }
  return result;
}
