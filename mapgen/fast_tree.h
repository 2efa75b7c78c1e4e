// The minimal spanning tree between the vectors with the links of the repeated search for the
// globally closest pair of fragments, found without the matrix of all distances.
//
// Under the strict order (distance, lower index, higher index) the merges of that search are
// the edges of the unique minimum spanning forest, in ascending order; Prim's method finds
// them with the distances computed on the fly. The links of one merge are the pairs (i in
// fragment A, j in fragment B) at exactly the merge distance whose cells differ, i ascending,
// then j. Such a pair lies at exactly the greatest joining distance between its two vectors
// in Prim's order of joining, and Prim's method keeps every pair that may (see the trace of
// spanning_forest); when they are too many, every pair of vectors is looked at once more, at
// the merge that joins their fragments.
//   plan_tree    the merges in order; complete is false when some fragments lie 3.37e38 or
//                farther apart, and the merges stop there. pair_limit bounds the pairs kept.
//   write_links  hands every link of the plan's merges to sink, in the order of construction;
//                the thread's cancel check (call_control.h) is asked before each stretch of pairs
#pragma once

#include <cstddef>
#include <vector>

#include "common/spanning_forest.h"
#include "common/worker_team.h"

struct tree_input {
  int count;
  int length;
  const float* const* values;  // count value arrays, place order
  const int* cell_x;
  const int* cell_y;
};

struct tree_link {
  int first, second;  // entries: first in fragment A, second in fragment B
  float length;
};

struct tree_plan {
  std::vector<forest_edge> merges;
  int count = 0;
  bool complete = true;
  float last_merge = 0;  // distance of the last merge, the greatest of the tree
  forest_trace trace;    // with its pairs, the links come from them alone
};

// Pairs kept for the links per vector; beyond that the links are found by looking at every
// pair of vectors once more.
constexpr size_t tree_pairs_per_vector = 64;

struct link_sink {
  void (*write)(void* context, const tree_link& link);
  void* context;
};

tree_plan plan_tree(const tree_input& input, worker_team& team, size_t pair_limit);
void write_links(const tree_input& input, const tree_plan& plan, worker_team& team, link_sink sink);
