// Single-linkage merge clustering over the matrix of squared differences, as plain scans over
// the table order: every search looks at all pairs, the matrix is never updated.
//   find_closest_groups  smallest matrix cell between two entries of different groups; a is
//                        the group of the entry that stands earlier in the order; ties go to
//                        the first pair in the scan order (i, then j > i)
//   order_leaves         the ordering pass: n - 1 merges, each moving the later group's run
//                        behind the earlier one's, so that every group is one run of the order;
//                        one dot per merge on the progress stream (nullptr for none)
//   display_merges       the display pass over the arranged order: the merges found again,
//                        each with the position records of its two groups before it
//
// The order is an array of n entry references; an entry's ordinal is its row and column in
// the matrix, its group the number of the group it belongs to.
#pragma once

#include <cstdio>

#include "clusterview/merge_records.h"
#include "common/vector_file.h"

// A search keeps only distances below this bound; at or above it no pair is found.
constexpr float no_pair_distance = 3.37e38f;

struct closest_groups {
  bool found = false;  // false when no pair of different groups is closer than no_pair_distance
  float distance = no_pair_distance;
  int a = -1, b = -1;
};

closest_groups find_closest_groups(vector_entry* const* order, int count,
                                   const float* const* matrix);
// False when a search found no pair; largest_merge_distance is the distance of the last merge,
// 0 without any.
bool order_leaves(vector_entry** order, int count, const float* const* matrix,
                  vector_entry** order_copy, float* largest_merge_distance, FILE* progress);
// Returns the number of merges found: count - 1 after an ordering pass that found all of its.
int display_merges(vector_entry* const* order, int count, const float* const* matrix,
                   group_position* group_positions, merge_record* merges);
