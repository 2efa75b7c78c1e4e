#include "mapgen/winner_search.h"

#include <cmath>

#include "common/vector_file.h"

#include <immintrin.h>

typedef float float4 __attribute__((vector_size(16)));
typedef double double4 __attribute__((vector_size(32)));

constexpr int lanes = 4;
constexpr int chains = map_block / lanes;

// One block of map_block cells: the sums stay in registers across all components, in chains
// of four lanes that are independent, so that the conversions of one chain overlap the others.
static void row_distances_generic(const som_map& map, const float* v, int x, float* out) {
  const float* row = map.values + static_cast<size_t>(x - 1) * map.row_stride;
  for (int start = 0; start < map.row_stride; start += map_block) {
    float4 sum[chains];
    for (int c = 0; c < chains; ++c) sum[c] = float4{0, 0, 0, 0};
    const float* cells = row + start;
    for (int k = 0; k < map.length; ++k, cells += map.plane_size) {
      float component = v[k];
      for (int c = 0; c < chains; ++c) {
        float4 m;
        __builtin_memcpy(&m, cells + c * lanes, sizeof m);
        double4 wide = __builtin_convertvector(m - component, double4);
        double4 total = __builtin_convertvector(sum[c], double4) + wide * wide;
        sum[c] = __builtin_convertvector(total, float4);
      }
    }
    for (int c = 0; c < chains; ++c) __builtin_memcpy(out + start + c * lanes, &sum[c], 16);
  }
}

// The same steps in AVX: four floats widened to four doubles in one instruction. A block of
// `chain_count` chains of four cells starts at `cells`.
template <int chain_count>
__attribute__((target("avx2"), always_inline)) inline void block_avx2(const som_map& map,
                                                                      const float* v,
                                                                      const float* cells,
                                                                      float* out) {
  __m128 sum[chain_count];
  for (int c = 0; c < chain_count; ++c) sum[c] = _mm_setzero_ps();
  for (int k = 0; k < map.length; ++k, cells += map.plane_size) {
    __m128 component = _mm_set1_ps(v[k]);
    for (int c = 0; c < chain_count; ++c) {
      __m256d wide = _mm256_cvtps_pd(_mm_sub_ps(_mm_loadu_ps(cells + c * lanes), component));
      __m256d total = _mm256_add_pd(_mm256_cvtps_pd(sum[c]), _mm256_mul_pd(wide, wide));
      sum[c] = _mm256_cvtpd_ps(total);
    }
  }
  for (int c = 0; c < chain_count; ++c) _mm_storeu_ps(out + c * lanes, sum[c]);
}

// Whole blocks of map_block cells, then the rest of the row's cells in use in a smaller block,
// so that a small map does not pay for its padding.
__attribute__((target("avx2"))) static void row_distances_avx2(const som_map& map, const float* v,
                                                               int x, float* out) {
  const float* row = map.values + static_cast<size_t>(x - 1) * map.row_stride;
  int start = 0;
  for (; start + map_block <= map.size; start += map_block) {
    block_avx2<chains>(map, v, row + start, out + start);
  }
  int rest = map.size - start;
  if (rest > 16) {
    block_avx2<chains>(map, v, row + start, out + start);
  } else if (rest > 8) {
    block_avx2<4>(map, v, row + start, out + start);
  } else if (rest > 4) {
    block_avx2<2>(map, v, row + start, out + start);
  } else if (rest > 0) {
    block_avx2<1>(map, v, row + start, out + start);
  }
}

using row_function = void (*)(const som_map&, const float*, int, float*);

// The wide instructions are chosen when the program starts, so the binary runs on any x86-64.
// The processor's features may be asked before the library's own constructor has read them.
static row_function pick_row_kernel() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? row_distances_avx2 : row_distances_generic;
}

static const row_function row_kernel = pick_row_kernel();

void row_distances(const som_map& map, const float* v, int x, float* out) {
  row_kernel(map, v, x, out);
}

void row_distances_portable(const som_map& map, const float* v, int x, float* out) {
  row_distances_generic(map, v, x, out);
}

static float measured(float squared, winner_measure measure) {
  return measure == winner_measure::squared
             ? squared
             : static_cast<float>(sqrt(static_cast<double>(squared)));
}

winner find_winner(const som_map& map, const float* v, winner_measure measure, int x_first,
                   int x_last, float* row_buffer) {
  winner best;
  for (int x = x_first; x <= x_last; ++x) {
    row_distances(map, v, x, row_buffer);
    for (int y = 1; y <= map.size; ++y) {
      float d = measured(row_buffer[y - 1], measure);
      if (d < best.distance) best = winner{true, x, y, d};
    }
  }
  return best;
}

winner find_winner(const som_map& map, const float* v, winner_measure measure, float* row_buffer) {
  return find_winner(map, v, measure, 1, map.size, row_buffer);
}

winner earlier_winner(const winner& first, const winner& second) {
  if (!second.found) return first;
  if (!first.found) return second;
  return second.distance < first.distance ? second : first;
}

winner find_winner_plain(const som_map& map, const float* v, winner_measure measure,
                         float* cell_buffer) {
  winner best;
  for (int x = 1; x <= map.size; ++x) {
    for (int y = 1; y <= map.size; ++y) {
      copy_cell(map, x, y, cell_buffer);
      float d = measured(squared_distance(cell_buffer, v, map.length), measure);
      if (d < best.distance) best = winner{true, x, y, d};
    }
  }
  return best;
}
