// Both passes of the merge clustering without the matrix: the same merges, leaf order and
// group positions as the scans over all pairs, ties included.
//
// The merge distances are those of the minimum spanning forest of the squared differences
// (plan_merges). At each distance level h the groups are first the parts joined by distances
// below h; the forest's edges at h join them into the parts U joined by distances up to h.
// The scan over the table order always finds its pair inside the unfinished U whose first
// entry stands first, and there in the group that holds U's first entry, which so absorbs U's
// other groups one by one: each time the group of the first-placed partner at exactly h of the
// first member (in table order) that still has such a partner outside. Only these partners are
// searched for: among the partners that the forest's trace gives, or else among U's vectors,
// each pair of U at most once per level; a U of two groups needs no search.
//   plan_merges           the forest over the table's vectors by ordinal (one '.' per vector
//                         on the progress stream, nullptr for none), and the partners when
//                         there are at most pair_limit
//   fast_order_leaves     the ordering pass: arranges order, sets every group number; false
//                         when the vectors do not form one tree (after the dot of the merge
//                         that is missing)
//   fast_display_merges   the display pass over the arranged order: group_positions and one
//                         merge record per merge; returns the number of merges
// Both passes ask the thread's cancel check (call_control.h) at every distance level.
//   fast_cluster          both passes over count value arrays, as cluster_matrix gives them
#pragma once

#include <vector>

#include "clusterview/merge_records.h"
#include "common/spanning_forest.h"
#include "common/vector_file.h"
#include "common/worker_team.h"

// A vector's partner: another at exactly the merge distance of their two parts.
struct merge_partner {
  float distance;
  int ordinal;
};

struct merge_plan {
  const float* const* values = nullptr;  // by ordinal
  int count = 0;
  int length = 0;
  std::vector<forest_edge> edges;  // ascending
  int edge_count = 0;
  // Every vector's partners, nearest first (partners[partner_start[v] ..
  // partner_start[v + 1] - 1]), when the forest's trace kept all of them; else none, and the
  // partners are searched among the vectors of U.
  std::vector<int> partner_start;
  std::vector<merge_partner> partners;
};

// Pairs kept for the partners per vector.
constexpr size_t merge_pairs_per_vector = 64;

merge_plan plan_merges(const float* const* values, int count, int length, worker_team& team,
                       const output_file* progress, size_t pair_limit);
bool fast_order_leaves(vector_entry** order, const merge_plan& plan, float* largest_merge_distance,
                       const output_file* progress);
int fast_display_merges(vector_entry* const* order, const merge_plan& plan,
                        group_position* group_positions, merge_record* merges);
clustering_result fast_cluster(const float* const* values, int count, int length, worker_team& team,
                               size_t pair_limit);
