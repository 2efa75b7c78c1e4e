// The block's distance loop in AVX2: a run's sums in eight chains of four lanes, each step
// widened to double in a 256-bit register.
// Built for x86-64 only; elsewhere vector_block.cpp leaves it out.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstddef>

#include "common/vector_block.h"
#include "common/vector_block_kernels.h"

// Everything from here on may use these instructions; it runs only where the processor has them.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include "common/vector_block_runs.h"

namespace {

struct avx2_lanes {
  typedef __m128 sums;
  static constexpr int width = 4;
  static sums zero() { return _mm_setzero_ps(); }
  static sums splat(float value) { return _mm_set1_ps(value); }
  static sums load(const float* slots) { return _mm_loadu_ps(slots); }
  static void store(float* out, sums x) { _mm_storeu_ps(out, x); }
  static sums subtract(sums a, sums b) { return _mm_sub_ps(a, b); }
  static sums exact_step(sums sum, sums difference) {
    __m256d wide = _mm256_cvtps_pd(difference);
    return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(sum), _mm256_mul_pd(wide, wide)));
  }
};

}  // namespace

// One run at a time: two would want more registers than there are.
void block_runs_avx2(const float* slots, size_t stride, int length, const float* v, int runs,
                     float* out) {
  exact_runs<avx2_lanes, 1>(slots, stride, length, v, runs, out);
}

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

#endif
