// The winner search: a vector's squared distances to the map's cells and the cell closest to it.
// Every distance is bit-identical to squared_distance of the cell's reference vector and the
// vector: each cell's sum runs in component order, the difference rounded to float, the square
// and the addition in double, the sum rounded to float at every step. The distance loop is the
// widest that the processor runs (winner_search_kernels.h).
//   row_distances      squared distances of v to cells (x, 1) .. (x, size) into out[0 .. size-1]
//   find_winner        the winning cell: the smallest distance below 3.37e38, ties to the
//                      first cell in x-outer, y-inner order; rooted compares
//                      float(sqrt(distance)) instead
//   find_winner_plain  the same search, one cell at a time through squared_distance
//   batch_distances    squared distances of count (1 .. batch_vectors) vectors to the cells
//                      of rows x_first .. x_last, columns y_first .. y_last into out[b]
//                      (entries of other cells may change too, to their distances), and the
//                      least distances of those rows; each cell's values are loaded once for
//                      all vectors
//   vector_distances   the same for one vector and the cells of rows x_first .. x_last,
//                      columns y_first .. y_last
//   least_distance     the winning cell (squared measure) from such distances
//   distance_kernel_name  the distance loop in use: "avx512", "avx2", "simd128" or "portable"
//   use_distance_kernel   that loop from now on, if the processor runs it (for the tests);
//                         false otherwise. nullptr: the widest one again.
#pragma once

#include "mapgen/som_map.h"
#include "mapgen/winner_search_kernels.h"

enum class winner_measure { squared, rooted };

// A vector's squared distances to the map's cells, laid out as the map's rows: cell (x, y) at
// cells[(x - 1) * row_stride + y - 1] (map.plane_size floats), and the smallest distance of
// the cells in use of row x at row_least[x - 1] (map.final_size floats).
struct cell_distances {
  float* cells = nullptr;
  float* row_least = nullptr;
};

struct winner {
  bool found = false;
  int x = 0, y = 0;
  float distance = 3.37e38f;  // in the measure of the search
};

void row_distances(const som_map& map, const float* v, int x, float* out);
winner find_winner(const som_map& map, const float* v, winner_measure measure);
winner find_winner_plain(const som_map& map, const float* v, winner_measure measure,
                         float* cell_buffer);
void batch_distances(const som_map& map, const float* const* vectors, int count, int x_first,
                     int x_last, int y_first, int y_last, const cell_distances* out);
void vector_distances(const som_map& map, const float* v, int x_first, int x_last, int y_first,
                      int y_last, const cell_distances& out);
winner least_distance(const som_map& map, const cell_distances& distances);
const char* distance_kernel_name();
bool use_distance_kernel(const char* name);
