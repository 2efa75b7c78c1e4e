// The fused distance loop of the wide kernels, written once for the lane types of
// winner_search_avx2.cpp and winner_search_avx512.cpp, which include it under their own
// instruction set. It includes nothing that other files compile too: an inline function
// compiled here for a wider instruction set could be linked into code that runs anywhere.
//   fused_distances  a distance loop of winner_search_kernels.h, a chain of cells in each
//                    lanes::sums
//
// One step of squared_distance is s' = float(double(s) + q) with q = d * d, which is exact in
// double (d has 24 significant bits), and s >= 0 a float. The fused step fmaf(d, d, s) rounds
// s + q once. The two differ only where s + q is not a double and its nearest double lies
// halfway between two floats; any other double lies on the same side of every such midpoint as
// s + q. Let s lie in [2^b, 2^(b+1)) and q in [2^a, 2^(a+1)):
// 1. s = 0, or -4 <= a - b <= 28: the lowest bit of s is at least 2^(b-23), that of q at least
//    2^(a-47), and s + q < 2^(max(a, b) + 2) spans at most 53 bits: it is a double.
// 2. b >= a + 5: s + q < 2^(b+2), so half a float step H at s + q divides s. A midpoint
//    M = s + q - e with 0 < |e| <= H 2^-29 (half a double step) gives q = P H + e, P >= 1.
//    With d = m 2^f, m odd and below 2^24, q = m^2 2^(2f) is a multiple of 2^(2f), and so is
//    e: 2^(2f) <= H 2^-29. Then m^2 lies within 2^(g-29) of a positive multiple of 2^g, but not
//    on it, where 2^g = H / 2^(2f) >= 2^29. No odd m below 2^24 does; the tests check them all.
// 3. a - b >= 29: q > 2^28 s, so the fused s' is at least 2^28 s.
// So only steps of case 3 can differ. The steps run in chunks; a lane whose sum ends a chunk
// above 2^27 times the sum it started with (or started at 0 and ends above it) is flagged, and
// the chunk runs again step by step, each step flagged the same way (but a step from 0, which
// is exact) computed again by the definition. A chunk or step with a step of case 3 is always
// flagged: that step starts from the exact sum (the steps before it are exact), which is at least
// the chunk's start, and sums never shrink, so the chunk ends at 2^28 times its start or more. The
// flag is the sign of float(2^27 start - end), rounded once, so that -0 counts too.
#pragma once

#include <cstddef>

#include "mapgen/winner_search_kernels.h"

constexpr int guarded_steps = 4;  // components of a chunk between two checks
constexpr float guard_ratio = 0x1p27f;

// One step, component k at `at` floats into the planes, for every chain and vector: fused, or
// by the definition.
template <class lanes, int chains, int vectors, bool exact>
inline void one_step(typename lanes::sums (&sum)[chains][vectors], const float* const* chain,
                     size_t at, const float* const* v, int k) {
  using sums = typename lanes::sums;
  sums component[vectors];
#pragma GCC unroll 16
  for (int b = 0; b < vectors; ++b) component[b] = lanes::splat(v[b][k]);
#pragma GCC unroll 16
  for (int c = 0; c < chains; ++c) {
    sums m = lanes::load(chain[c] + at);
#pragma GCC unroll 16
    for (int b = 0; b < vectors; ++b) {
      sums d = lanes::subtract(component[b], m);
      sum[c][b] = exact ? lanes::exact_step(sum[c][b], d) : lanes::fused_step(sum[c][b], d);
    }
  }
}

// Whether any sum grew by more than guard_ratio from `start`, or from 0 over more than one
// step: one step from 0 is exact.
template <class lanes, bool one, int chains, int vectors>
inline bool jumped(const typename lanes::sums (&start)[chains][vectors],
                   const typename lanes::sums (&sum)[chains][vectors]) {
  typename lanes::sums flags = lanes::zero();
#pragma GCC unroll 16
  for (int c = 0; c < chains; ++c) {
#pragma GCC unroll 16
    for (int b = 0; b < vectors; ++b) {
      typename lanes::sums flag = lanes::jump(start[c][b], sum[c][b]);
      flags = lanes::either(flags, one ? lanes::unless_zero(start[c][b], flag) : flag);
    }
  }
  return lanes::any(flags);
}

template <class lanes, int chains, int vectors>
inline void fused_distances(const float* const* starts, size_t plane_size, int length,
                            const float* const* v, float* const* out) {
  using sums = typename lanes::sums;
  const float* chain[chains];
  for (int c = 0; c < chains; ++c) chain[c] = starts[c];
  sums sum[chains][vectors];
  // The first step adds to 0: one rounding of the exact square either way.
#pragma GCC unroll 16
  for (int c = 0; c < chains; ++c) {
#pragma GCC unroll 16
    for (int b = 0; b < vectors; ++b) sum[c][b] = lanes::zero();
  }
  one_step<lanes, chains, vectors, false>(sum, chain, 0, v, 0);
  for (int first = 1; first < length; first += guarded_steps) {
    int end = first + guarded_steps < length ? first + guarded_steps : length;
    sums start[chains][vectors];
    __builtin_memcpy(start, sum, sizeof sum);
    for (int k = first; k < end; ++k) {
      one_step<lanes, chains, vectors, false>(sum, chain, k * plane_size, v, k);
    }
    if (!jumped<lanes, false>(start, sum)) continue;
    // Again step by step, each flagged step by the definition.
    __builtin_memcpy(sum, start, sizeof sum);
    for (int k = first; k < end; ++k) {
      __builtin_memcpy(start, sum, sizeof sum);
      one_step<lanes, chains, vectors, false>(sum, chain, k * plane_size, v, k);
      if (!jumped<lanes, true>(start, sum)) continue;
      __builtin_memcpy(sum, start, sizeof sum);
      one_step<lanes, chains, vectors, true>(sum, chain, k * plane_size, v, k);
    }
  }
#pragma GCC unroll 16
  for (int b = 0; b < vectors; ++b) {
#pragma GCC unroll 16
    for (int c = 0; c < chains; ++c) lanes::store(out[b * chains + c], sum[c][b]);
  }
}
