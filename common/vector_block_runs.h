// The block's exact distance loop, written once for the lane types of vector_block_avx2.cpp and
// vector_block_avx512.cpp, which include it under their own instruction set. It includes
// nothing that other files compile too: an inline function compiled here for a wider
// instruction set could be linked into code that runs anywhere.
//   exact_runs  the loop of vector_block_kernels.h, `together` runs at a time while there are
//               that many, then one at a time
//
// A lane type offers sums (lanes::width floats in a register), zero, splat, load, store,
// subtract and exact_step, the step of squared_distance: the difference widened to double,
// squared and added to the widened sum there, the sum rounded to float.
#pragma once

#include <cstddef>

#include "common/vector_block.h"

// `count` runs side by side, their sums in chains that are independent, so that the
// conversions of one chain overlap the others.
template <class lanes, int count>
inline void runs_side_by_side(const float* slots, size_t stride, int length, const float* v,
                              float* out) {
  using sums = typename lanes::sums;
  constexpr int chains = count * block_lanes / lanes::width;
  sums sum[chains];
  for (int c = 0; c < chains; ++c) sum[c] = lanes::zero();
  const float* plane = slots;
  for (int k = 0; k < length; ++k, plane += stride) {
    sums component = lanes::splat(v[k]);
#pragma GCC unroll 16
    for (int c = 0; c < chains; ++c) {
      // The slot's value minus v's, as the portable loop forms it.
      sums difference = lanes::subtract(lanes::load(plane + lanes::width * c), component);
      sum[c] = lanes::exact_step(sum[c], difference);
    }
  }
  for (int c = 0; c < chains; ++c) lanes::store(out + lanes::width * c, sum[c]);
}

template <class lanes, int together>
inline void exact_runs(const float* slots, size_t stride, int length, const float* v, int runs,
                       float* out) {
  int run = 0;
  for (; run + together <= runs; run += together) {
    runs_side_by_side<lanes, together>(slots + run * block_lanes, stride, length, v,
                                       out + run * block_lanes);
  }
  for (; run < runs; ++run) {
    runs_side_by_side<lanes, 1>(slots + run * block_lanes, stride, length, v,
                                out + run * block_lanes);
  }
}
