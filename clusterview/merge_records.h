// The records of the clustering passes, which the display draws from.
//   group_position     where a group stands in the tree
//   merge_record       one merge of the display pass, with its two groups' records before it
//   clustering_result  both passes' results as plain records, for comparing two ways of
//                      finding them
#pragma once

#include <vector>

struct group_position {
  float distance;  // distance at which the group was last formed; 0 for one vector
  float row;       // a leaf's position in the order; a merged group's mean of its two parts
  bool merged;     // formed by a merge, not a single vector
};

struct merge_record {
  float distance;
  int a, b;                       // group numbers; a keeps its number
  group_position from_a, from_b;  // the two groups' records before the merge
};

struct clustering_result {
  bool complete = false;  // false when the ordering pass found no pair for some merge
  float largest_merge_distance = 0;
  std::vector<int> leaf_order;                  // file positions, top to bottom
  std::vector<merge_record> merges;             // in display order
  std::vector<group_position> group_positions;  // by group number, after the display pass
};
