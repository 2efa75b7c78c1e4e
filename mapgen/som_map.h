// The map: a square of cells (x, y), both from 1 to the current size, each with a reference
// vector of `length` floats. Storage is set up once for the final size and stored component
// major: for each component one plane, in which the cells of one x are contiguous (y from 1
// up), so that a vector's distances to a run of cells are computed side by side. Rows are
// padded to a multiple of map_block cells; the padding cells hold 0 and are never reported.
//   cell_value           component k of cell (x, y)
//   value_range          smallest and largest value of all vectors (3.37e38 / -3.37e38 if none)
//   final_map_size       the requested size, or computed from the number of vectors; at least 2
//   initial_map_size     the requested start size, or 2 (the final size for vector length 1)
//   create_map           storage for the final size, every cell filled with random start values
//   copy_cell            the reference vector of cell (x, y) into a plain array
//   moved_toward         a component m of a cell of a winner's neighbourhood moved towards the
//                        vector's component by rate a and the factors fx and fy (1, or
//                        neighbour_factor beside the winner), in double in this order:
//                        m + ((component - m) * a) * fx * fy; also lane by lane for vectors
//                        of doubles
#pragma once

#include <cstddef>

#include "mapgen/random.h"

constexpr int map_block = 32;  // cells whose sums the winner search keeps side by side
constexpr double neighbour_factor = 0.6;

struct som_map {
  int final_size = 0;
  int size = 0;           // current size
  int length = 0;         // components per reference vector
  int row_stride = 0;     // cells per padded row (x), a multiple of map_block
  size_t plane_size = 0;  // cells per component plane
  float* values = nullptr;
};

inline float& cell_value(const som_map& map, int x, int y, int k) {
  return map.values[k * map.plane_size + static_cast<size_t>(x - 1) * map.row_stride + (y - 1)];
}

struct value_bounds {
  float smallest;
  float largest;
};

struct vector_table;

value_bounds value_range(const vector_table& table);
int final_map_size(int requested, int vector_count);
int initial_map_size(int requested, int final_size, int length);
som_map create_map(int final_size, int initial_size, int length, value_bounds range,
                   random_generator& random);
void copy_cell(const som_map& map, int x, int y, float* out);

template <class real, class factor>
inline real moved_toward(real m, double component, float a, double fx, factor fy) {
  return m + ((component - m) * a) * fx * fy;
}
