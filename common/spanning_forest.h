// The minimum spanning forest of a set of vectors under the strict order of pairs (distance,
// lower index, higher index), by Prim's method with the distances computed on the fly: about
// count * count / 2 distances, memory in proportion to count. A pair at 3.37e38 or farther is
// no edge. Under a strict order the forest is unique, and its edges in ascending order are the
// merges of the repeated search for the globally closest pair of different fragments, the first
// such pair in (lower, higher) order deciding (Kruskal's method).
//   spanning_forest  the edges, ascending, into edges (room for count - 1); returns their
//                    number, count - 1 when the vectors form one tree. One '.' per vector on
//                    the progress stream as the vector joins (nullptr for none). The team's
//                    threads share the distances of each step; the result does not depend on
//                    how many there are. With a trace, also the order of joining and the
//                    pairs that may lie at exactly their fragments' merge distance (below).
//                    The thread's cancel check (call_control.h) is asked at every step.
//   tight_pairs      the pairs of a complete trace at exactly the merge distance of their
//                    fragments, each with the position whose joining edge merges them
//   edge_before      the strict order
//
// The trace. In the order in which Prim's method lets the vectors join, the distance at which
// the fragments of the vectors at positions s < t merge is the greatest joining distance of
// the positions s + 1 .. t. A pair (u joined before v) whose distance equals that merge
// distance was, when u joined, no farther than v's closest tree vector then: otherwise a
// vector p closer to v joined before u, the positions between p and u would hold a joining
// distance of at least d(u, v), and yet v, outside the tree with d(p, v) < d(u, v), stood
// ready to join at each of them. Every such pair is kept, up to pair_limit pairs.
#pragma once

#include <cstddef>
#include <vector>

#include "common/output_file.h"
#include "common/worker_team.h"

enum class edge_measure {
  squared,  // squared_distance
  rooted,   // float(sqrt(double(squared_distance)))
};

struct forest_edge {
  float distance;
  int lower, higher;
};

constexpr float no_edge_distance = 3.37e38f;

struct forest_pair {
  int earlier, later;  // in the order of joining
  float distance;
};

struct forest_trace {
  size_t pair_limit = 0;
  std::vector<int> join_order;         // count vectors, in the order they joined
  std::vector<forest_edge> joined_by;  // per position: the edge it joined by; a tree's first
                                       // vector has distance no_edge_distance, ends -1
  std::vector<forest_pair> pairs;
  bool pairs_complete = false;  // false when there were more than pair_limit
};

struct tight_pair {
  int earlier, later;  // in the order of joining
  float distance;
  int merged_at;  // position of the vector whose joining edge merges the two fragments
};

int spanning_forest(const float* const* values, int count, int length, edge_measure measure,
                    worker_team& team, forest_edge* edges, const output_file* progress,
                    forest_trace* trace = nullptr);
std::vector<tight_pair> tight_pairs(const forest_trace& trace, int count);

inline bool edge_before(const forest_edge& a, const forest_edge& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.lower != b.lower) return a.lower < b.lower;
  return a.higher < b.higher;
}
