// The distance loop in WebAssembly's 128-bit SIMD: four cells a chain. Each lane holds one
// cell and makes squared_distance's own step: the difference in float, its square and the sum in
// double, the sum rounded to float; only the order of the cells within a step changes. The
// instruction set has no fused step, so no guard is needed.
#include <cstddef>

#include "mapgen/winner_search_kernels.h"

#if defined(__wasm_simd128__)
#include <wasm_simd128.h>

namespace {

// A chain's four sums as two pairs of doubles, each a float's value: the cells 0, 1 and 2, 3.
struct chain_sums {
  v128_t low, high;
};

inline v128_t rounded_step(v128_t sum, v128_t d) {
  v128_t total = wasm_f64x2_add(sum, wasm_f64x2_mul(d, d));
  return wasm_f64x2_promote_low_f32x4(wasm_f32x4_demote_f64x2_zero(total));
}

// The sums of vectors v[0 .. vectors-1] to chains 0 .. chains-1, into out[b * stride + c]. A
// group of eight pairs fits the registers of every processor that runs the module.
template <int chains, int vectors>
void chain_distances(const float* const* starts, size_t plane_size, int length,
                     const float* const* v, float* const* out, int stride) {
  chain_sums sum[chains][vectors];
  for (int c = 0; c < chains; ++c) {
    for (int b = 0; b < vectors; ++b) sum[c][b] = {wasm_f64x2_splat(0), wasm_f64x2_splat(0)};
  }
  size_t at = 0;
  for (int k = 0; k < length; ++k, at += plane_size) {
    v128_t component[vectors];
    for (int b = 0; b < vectors; ++b) component[b] = wasm_f32x4_splat(v[b][k]);
    for (int c = 0; c < chains; ++c) {
      v128_t m = wasm_v128_load(starts[c] + at);
      for (int b = 0; b < vectors; ++b) {
        v128_t d = wasm_f32x4_sub(m, component[b]);
        v128_t d_low = wasm_f64x2_promote_low_f32x4(d);
        v128_t d_high = wasm_f64x2_promote_low_f32x4(wasm_i32x4_shuffle(d, d, 2, 3, 2, 3));
        sum[c][b].low = rounded_step(sum[c][b].low, d_low);
        sum[c][b].high = rounded_step(sum[c][b].high, d_high);
      }
    }
  }
  for (int b = 0; b < vectors; ++b) {
    for (int c = 0; c < chains; ++c) {
      v128_t low = wasm_f32x4_demote_f64x2_zero(sum[c][b].low);
      v128_t high = wasm_f32x4_demote_f64x2_zero(sum[c][b].high);
      wasm_v128_store(out[b * stride + c], wasm_i32x4_shuffle(low, high, 0, 1, 4, 5));
    }
  }
}

}  // namespace

void single_loop_simd128(const float* const* starts, size_t plane_size, int length,
                         const float* const* v, float* const* out) {
  constexpr int half = single_chains / 2;
  chain_distances<half, 1>(starts, plane_size, length, v, out, single_chains);
  chain_distances<half, 1>(starts + half, plane_size, length, v, out + half, single_chains);
}

void batch_loop_simd128(const float* const* starts, size_t plane_size, int length,
                        const float* const* v, float* const* out) {
  constexpr int half = batch_vectors / 2;
  chain_distances<batch_chains, half>(starts, plane_size, length, v, out, batch_chains);
  chain_distances<batch_chains, half>(starts, plane_size, length, v + half,
                                      out + half * batch_chains, batch_chains);
}

#endif
