// The minimal spanning tree between the vectors, by repeated search of the globally closest
// pair between different fragments over the full matrix of distances: the straightforward
// search that fast_tree replaces, kept for the tests and the benchmark to compare with.
// Entries are indexed 0 .. count - 1 (place order).
//   tree_distances   matrix[i * count + j] = float(sqrt(squared_distance)) for every pair
//   spanning_tree    the links in the order of construction. Each merge takes the first
//                    closest pair in (i < j) order, A the fragment of its lower entry; then
//                    every ordered pair (i, j) from A to B at exactly that distance whose cells
//                    differ is a link, so one merge can give several links or none.
//                    groups holds count ints. complete is false when some fragments lie 3.37e38
//                    or farther apart (an overflowed distance), and no merge is possible.
#pragma once

#include <vector>

#include "mapgen/fast_tree.h"

struct tree_result {
  std::vector<tree_link> links;
  float last_merge = 0;  // distance of the last merge, the greatest of the tree
  bool complete = true;
};

void tree_distances(const tree_input& input, float* matrix);
tree_result spanning_tree(const tree_input& input, const float* matrix, int* groups);
