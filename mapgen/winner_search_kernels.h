// The distance loops of the winner search, for each instruction set; winner_search.cpp picks
// the widest set that the processor runs. A loop computes the squared distances of vectors
// v[0 ..] to chains of `width` cells that lie side by side in every component plane: chain c
// starts at starts[c] in the plane of component 0, component k lies k * plane_size floats
// further, and the distances of v[b] to chain c go to out[b * chains + c]. Every distance is
// bit-identical to squared_distance.
//   single_loop_*  one vector, single_chains chains
//   batch_loop_*   batch_vectors vectors, batch_chains chains: each cell's values are loaded
//                  once for all of them
// The sets: portable (four cells a chain, the compiler's vector types), avx2 (eight, fused and
// guarded, needs AVX2 and FMA), avx512 (sixteen, fused and guarded, needs AVX-512F), the last
// two only where the compiler targets x86-64; simd128 (four, WebAssembly's SIMD, where the
// module is built with it).
#pragma once

#include <cstddef>

// Each shape keeps eight sums in registers.
constexpr int single_chains = 8;
constexpr int batch_vectors = 4;
constexpr int batch_chains = 2;

typedef void (*distance_loop)(const float* const* starts, size_t plane_size, int length,
                              const float* const* v, float* const* out);

void single_loop_portable(const float* const* starts, size_t plane_size, int length,
                          const float* const* v, float* const* out);
void batch_loop_portable(const float* const* starts, size_t plane_size, int length,
                         const float* const* v, float* const* out);
void single_loop_simd128(const float* const* starts, size_t plane_size, int length,
                         const float* const* v, float* const* out);
void batch_loop_simd128(const float* const* starts, size_t plane_size, int length,
                        const float* const* v, float* const* out);
void single_loop_avx2(const float* const* starts, size_t plane_size, int length,
                      const float* const* v, float* const* out);
void batch_loop_avx2(const float* const* starts, size_t plane_size, int length,
                     const float* const* v, float* const* out);
void single_loop_avx512(const float* const* starts, size_t plane_size, int length,
                        const float* const* v, float* const* out);
void batch_loop_avx512(const float* const* starts, size_t plane_size, int length,
                       const float* const* v, float* const* out);
