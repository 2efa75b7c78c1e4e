// Both passes of the clustering on a matrix alone, with the results as plain records: the
// form in which another implementation of the passes is compared with these.
//   cluster_matrix  ordering pass, then display pass, over count vectors whose squared
//                   differences stand in matrix (by file position)
#pragma once

#include <vector>

#include "clusterview/merge_clustering.h"

struct clustering_result {
  bool complete = false;  // false when the ordering pass found no pair for some merge
  float largest_merge_distance = 0;
  std::vector<int> leaf_order;                  // file positions, top to bottom
  std::vector<merge_record> merges;             // in display order
  std::vector<group_position> group_positions;  // by group number, after the display pass
};

clustering_result cluster_matrix(const float* const* matrix, int count);
