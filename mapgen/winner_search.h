// The winner search: a vector's squared distances to the map's cells and the cell closest to it.
// Every distance is bit-identical to squared_distance of the cell's reference vector and the
// vector: each cell's sum runs in component order, the difference rounded to float, the square
// and the addition in double, the sum rounded to float at every step.
//   row_distances      squared distances of v to cells (x, 1) .. (x, size) into out, which holds
//                      map.row_stride floats (some padding cells are computed too); AVX2
//                      instructions where the processor has them
//   row_distances_portable  the same without AVX2, for the tests
//   find_winner        the winning cell among the rows x_first .. x_last: the smallest distance
//                      below 3.37e38, ties to the first cell in x-outer, y-inner order;
//                      rooted compares float(sqrt(distance)) instead. Ranges of rows can be
//                      searched apart and joined with earlier_winner.
//   earlier_winner     the result of two row ranges, the first one earlier in scan order
//   find_winner_plain  the same search, one cell at a time through squared_distance
#pragma once

#include "mapgen/som_map.h"

enum class winner_measure { squared, rooted };

struct winner {
  bool found = false;
  int x = 0, y = 0;
  float distance = 3.37e38f;  // in the measure of the search
};

void row_distances(const som_map& map, const float* v, int x, float* out);
void row_distances_portable(const som_map& map, const float* v, int x, float* out);
winner find_winner(const som_map& map, const float* v, winner_measure measure, int x_first,
                   int x_last, float* row_buffer);
winner find_winner(const som_map& map, const float* v, winner_measure measure, float* row_buffer);
winner earlier_winner(const winner& first, const winner& second);
winner find_winner_plain(const som_map& map, const float* v, winner_measure measure,
                         float* cell_buffer);
