// The guarded fused distance loop in AVX-512F: sixteen cells a chain. Only the foundation
// instructions are used, so that every processor with AVX-512 runs it.
// GCC 12 warns about the deliberately undefined vectors inside its own AVX-512 conversions
// (its bug 105593).
// Built for x86-64 only; elsewhere the table of loops leaves it out.
#if defined(__x86_64__)
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <immintrin.h>

#include <cstddef>

#include "mapgen/winner_search_kernels.h"

// Everything from here on may use these instructions; it runs only where the processor has them.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f")
#endif

#include "mapgen/winner_search_fused.h"

namespace {

struct avx512_lanes {
  typedef __m512 sums;
  static sums zero() { return _mm512_setzero_ps(); }
  static sums splat(float value) { return _mm512_set1_ps(value); }
  static sums load(const float* cells) { return _mm512_loadu_ps(cells); }
  // v - m rounds to the negative of m - v, which squares the same.
  static sums subtract(sums component, sums m) { return _mm512_sub_ps(component, m); }
  static sums fused_step(sums sum, sums d) { return _mm512_fmadd_ps(d, d, sum); }
  // The sign of float(2^27 start - end), rounded once.
  static sums jump(sums start, sums end) {
    return _mm512_fmsub_ps(start, _mm512_set1_ps(guard_ratio), end);
  }
  static sums either(sums a, sums b) {
    return _mm512_castsi512_ps(_mm512_or_si512(_mm512_castps_si512(a), _mm512_castps_si512(b)));
  }
  static sums unless_zero(sums start, sums flag) {
    return _mm512_maskz_mov_ps(_mm512_cmp_ps_mask(start, _mm512_setzero_ps(), _CMP_NEQ_UQ), flag);
  }
  static bool any(sums flags) {
    __m512i bits = _mm512_castps_si512(flags);
    return _mm512_test_epi32_mask(bits, _mm512_set1_epi32(static_cast<int>(0x80000000u))) != 0;
  }
  // The step of squared_distance: square and sum in double, the sum rounded to float.
  static __m256 exact_half(__m256 sum, __m256 d) {
    __m512d wide = _mm512_cvtps_pd(d);
    return _mm512_cvtpd_ps(_mm512_add_pd(_mm512_cvtps_pd(sum), _mm512_mul_pd(wide, wide)));
  }
  static __m256 high_half(sums x) {
    return _mm256_castpd_ps(_mm512_extractf64x4_pd(_mm512_castps_pd(x), 1));
  }
  static sums exact_step(sums sum, sums d) {
    __m256 low = exact_half(_mm512_castps512_ps256(sum), _mm512_castps512_ps256(d));
    __m256 high = exact_half(high_half(sum), high_half(d));
    __m512d joined = _mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(low)),
                                        _mm256_castps_pd(high), 1);
    return _mm512_castpd_ps(joined);
  }
  static void store(float* out, sums sum) { _mm512_storeu_ps(out, sum); }
};

}  // namespace

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

void single_loop_avx512(const float* const* starts, size_t plane_size, int length,
                        const float* const* v, float* const* out) {
  fused_distances<avx512_lanes, single_chains, 1>(starts, plane_size, length, v, out);
}

void batch_loop_avx512(const float* const* starts, size_t plane_size, int length,
                       const float* const* v, float* const* out) {
  fused_distances<avx512_lanes, batch_chains, batch_vectors>(starts, plane_size, length, v, out);
}

#endif
