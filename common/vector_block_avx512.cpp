// The block's distance loop in AVX-512F: two runs at a time, their sums in eight chains of
// eight lanes, each step widened to double in a 512-bit register. Only the foundation
// instructions are used, so that every processor with AVX-512 runs it.
// GCC 12 warns about the deliberately undefined vectors inside its own AVX-512 conversions
// (its bug 105593).
// Built for x86-64 only; elsewhere vector_block.cpp leaves it out.
#if defined(__x86_64__)
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstddef>

#include "common/vector_block.h"
#include "common/vector_block_kernels.h"

// Everything from here on may use these instructions; it runs only where the processor has them.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

#include "common/vector_block_runs.h"

namespace {

struct avx512_lanes {
  typedef __m256 sums;
  static constexpr int width = 8;
  static sums zero() { return _mm256_setzero_ps(); }
  static sums splat(float value) { return _mm256_set1_ps(value); }
  static sums load(const float* slots) { return _mm256_loadu_ps(slots); }
  static void store(float* out, sums x) { _mm256_storeu_ps(out, x); }
  static sums subtract(sums a, sums b) { return _mm256_sub_ps(a, b); }
  static sums exact_step(sums sum, sums difference) {
    __m512d wide = _mm512_cvtps_pd(difference);
    return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_cvtps_pd(sum), _mm512_mul_pd(wide, wide)));
  }
};

}  // namespace

// Two runs at a time: one run's four chains leave the conversions' latency showing.
void block_runs_avx512(const float* slots, size_t stride, int length, const float* v, int runs,
                       float* out) {
  exact_runs<avx512_lanes, 2>(slots, stride, length, v, runs, out);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
