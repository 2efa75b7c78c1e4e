// The guarded fused distance loop in AVX2 with FMA: eight cells a chain.
// Built for x86-64 only; elsewhere the table of loops leaves it out.
#if defined(__x86_64__)
#include <immintrin.h>

#include <cstddef>

#include "mapgen/winner_search_kernels.h"

// Everything from here on may use these instructions; it runs only where the processor has them.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2,fma"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2,fma")
#endif

#include "mapgen/winner_search_fused.h"

namespace {

struct avx2_lanes {
  typedef __m256 sums;
  static sums zero() { return _mm256_setzero_ps(); }
  static sums splat(float value) { return _mm256_set1_ps(value); }
  static sums load(const float* cells) { return _mm256_loadu_ps(cells); }
  // v - m rounds to the negative of m - v, which squares the same.
  static sums subtract(sums component, sums m) { return _mm256_sub_ps(component, m); }
  static sums fused_step(sums sum, sums d) { return _mm256_fmadd_ps(d, d, sum); }
  // The sign of float(2^27 start - end), rounded once.
  static sums jump(sums start, sums end) {
    return _mm256_fmsub_ps(start, _mm256_set1_ps(guard_ratio), end);
  }
  static sums either(sums a, sums b) { return _mm256_or_ps(a, b); }
  static sums unless_zero(sums start, sums flag) {
    return _mm256_and_ps(flag, _mm256_cmp_ps(start, _mm256_setzero_ps(), _CMP_NEQ_UQ));
  }
  static bool any(sums flags) { return _mm256_movemask_ps(flags) != 0; }
  // The step of squared_distance: square and sum in double, the sum rounded to float.
  static __m128 exact_half(__m128 sum, __m128 d) {
    __m256d wide = _mm256_cvtps_pd(d);
    return _mm256_cvtpd_ps(_mm256_add_pd(_mm256_cvtps_pd(sum), _mm256_mul_pd(wide, wide)));
  }
  static sums exact_step(sums sum, sums d) {
    __m128 low = exact_half(_mm256_castps256_ps128(sum), _mm256_castps256_ps128(d));
    __m128 high = exact_half(_mm256_extractf128_ps(sum, 1), _mm256_extractf128_ps(d, 1));
    return _mm256_insertf128_ps(_mm256_castps128_ps256(low), high, 1);
  }
  static void store(float* out, sums sum) { _mm256_storeu_ps(out, sum); }
};

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

void single_loop_avx2(const float* const* starts, size_t plane_size, int length,
                      const float* const* v, float* const* out) {
  fused_distances<avx2_lanes, single_chains, 1>(starts, plane_size, length, v, out);
}

void batch_loop_avx2(const float* const* starts, size_t plane_size, int length,
                     const float* const* v, float* const* out) {
  fused_distances<avx2_lanes, batch_chains, batch_vectors>(starts, plane_size, length, v, out);
}

#endif
