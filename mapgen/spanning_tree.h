// The minimal spanning tree between the vectors, by repeated search of the globally closest
// pair between different fragments. Entries are indexed 0 .. count - 1 (place order).
//   tree_distances   matrix[i * count + j] = float(sqrt(squared_distance)) for every pair
//   spanning_tree    the links in the order of construction. Each merge takes the first
//                    closest pair in (i < j) order, A the fragment of its lower entry; then
//                    every ordered pair (i, j) from A to B at exactly that distance whose cells
//                    differ is a link, so one merge can give several links or none.
//                    groups holds count ints. complete is false when some fragments lie 3.37e38
//                    or farther apart (an overflowed distance), and no merge is possible.
#pragma once

#include <vector>

struct tree_link {
  int first, second;  // entries: first in fragment A, second in fragment B
  float length;
};

struct tree_result {
  std::vector<tree_link> links;
  float last_merge = 0;  // distance of the last merge, the greatest of the tree
  bool complete = true;
};

struct tree_input {
  int count;
  int length;
  const float* const* values;  // count value arrays
  const int* cell_x;
  const int* cell_y;
};

void tree_distances(const tree_input& input, float* matrix);
tree_result spanning_tree(const tree_input& input, const float* matrix, int* groups);
