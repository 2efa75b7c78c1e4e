// The distance loops of vector_block.cpp for each instruction set; block_distances picks the
// widest one that the processor runs. A loop computes the squared distances of v to `runs`
// runs of block_lanes slots that lie side by side from `slots` in the plane of component 0,
// component k lying k * stride floats further, into out (block_lanes floats a run). Every
// distance is bit-identical to squared_distance: the difference rounded to float, square and
// addition in double, the sum rounded to float, component by component.
//   block_runs_portable  the compiler's vector types, anywhere
//   block_runs_avx2    needs AVX2
//   block_runs_avx512  needs AVX-512F
// The last two exist only where the compiler targets x86-64.
#pragma once

#include <cstddef>

void block_runs_portable(const float* slots, size_t stride, int length, const float* v, int runs,
                         float* out);
#if defined(__x86_64__)
void block_runs_avx2(const float* slots, size_t stride, int length, const float* v, int runs,
                     float* out);
void block_runs_avx512(const float* slots, size_t stride, int length, const float* v, int runs,
                       float* out);
#endif
