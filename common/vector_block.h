// Vectors stored component major, for distance loops that run over many vectors side by side.
//   make_vector_block     room for capacity vectors of length values (checked allocation)
//   set_block_vector      vector v into slot s
//   move_block_vector     slot from copied into slot to
//   block_distances       squared distances of v to the slots first .. last - 1 into out[first ..]
//   rooted_distance       float(sqrt(double(squared))): the Euclidean distance of mapgen
//   free_vector_block
//
// Every distance is bit-identical to squared_distance: each sum runs in component order, the
// difference rounded to float, square and addition in double, the sum rounded to float. The
// runs of block_lanes slots take the widest loop of vector_block_kernels.h that the processor
// runs, the rest of a range one slot at a time.
#pragma once

#include <cmath>
#include <cstddef>

struct vector_block {
  int capacity = 0;
  int length = 0;
  size_t stride = 0;  // floats per component plane, a multiple of block_lanes
  float* values = nullptr;
};

constexpr int block_lanes = 32;  // slots whose sums the distance loop keeps side by side

vector_block make_vector_block(int capacity, int length);
void set_block_vector(vector_block& block, int slot, const float* v);
void move_block_vector(vector_block& block, int from, int to);
void block_distances(const vector_block& block, const float* v, int first, int last, float* out);
void free_vector_block(vector_block& block);

inline float rooted_distance(float squared) {
  return static_cast<float>(sqrt(static_cast<double>(squared)));
}
