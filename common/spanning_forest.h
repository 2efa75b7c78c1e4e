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
//                    how many there are.
//   edge_before      the strict order
#pragma once

#include <cstdio>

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

int spanning_forest(const float* const* values, int count, int length, edge_measure measure,
                    worker_team& team, forest_edge* edges, FILE* progress);

inline bool edge_before(const forest_edge& a, const forest_edge& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  if (a.lower != b.lower) return a.lower < b.lower;
  return a.higher < b.higher;
}
