#include "mapgen/winner_search.h"

#include <cmath>
#include <cstring>
#include <iterator>

#include "common/vector_file.h"
#include "mapgen/winner_search_kernels.h"

typedef float float4 __attribute__((vector_size(16)));
typedef double double4 __attribute__((vector_size(32)));

// The definition itself, four cells a chain: no fused step, so no guard.
template <int chains, int vectors>
static void portable_distances(const float* const* starts, size_t plane_size, int length,
                               const float* const* v, float* const* out) {
  float4 sum[chains][vectors];
  for (int c = 0; c < chains; ++c) {
    for (int b = 0; b < vectors; ++b) sum[c][b] = float4{0, 0, 0, 0};
  }
  size_t at = 0;
  for (int k = 0; k < length; ++k, at += plane_size) {
    for (int c = 0; c < chains; ++c) {
      float4 m;
      memcpy(&m, starts[c] + at, sizeof m);
      for (int b = 0; b < vectors; ++b) {
        double4 wide = __builtin_convertvector(m - v[b][k], double4);
        double4 total = __builtin_convertvector(sum[c][b], double4) + wide * wide;
        sum[c][b] = __builtin_convertvector(total, float4);
      }
    }
  }
  for (int b = 0; b < vectors; ++b) {
    for (int c = 0; c < chains; ++c) memcpy(out[b * chains + c], &sum[c][b], sizeof sum[c][b]);
  }
}

void single_loop_portable(const float* const* starts, size_t plane_size, int length,
                          const float* const* v, float* const* out) {
  portable_distances<single_chains, 1>(starts, plane_size, length, v, out);
}

void batch_loop_portable(const float* const* starts, size_t plane_size, int length,
                         const float* const* v, float* const* out) {
  portable_distances<batch_chains, batch_vectors>(starts, plane_size, length, v, out);
}

namespace {

struct distance_kernel {
  const char* name;
  int width;  // cells a chain
  distance_loop single;
  distance_loop batch;
  bool (*runs_here)();
};

#if defined(__x86_64__)
// The processor's features may be asked before the library's own constructor has read them.
bool has_avx512() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx512f");
}

bool has_avx2_and_fma() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}
#endif

bool runs_anywhere() {
  return true;
}

constexpr int widest_chain = 16;

// Widest first; the portable loop last.
const distance_kernel kernels[] = {
#if defined(__x86_64__)
    {"avx512", 16, single_loop_avx512, batch_loop_avx512, has_avx512},
    {"avx2", 8, single_loop_avx2, batch_loop_avx2, has_avx2_and_fma},
#endif
#if defined(__wasm_simd128__)
    {"simd128", 4, single_loop_simd128, batch_loop_simd128, runs_anywhere},
#endif
    {"portable", 4, single_loop_portable, batch_loop_portable, runs_anywhere},
};

const distance_kernel* widest_kernel() {
  for (const distance_kernel& kernel : kernels) {
    if (kernel.runs_here()) return &kernel;
  }
  return &kernels[std::size(kernels) - 1];
}

// Chosen when the program starts, so that the binary runs on any x86-64.
// For the whole process: every loop finds the same winners, and only the tests switch it.
const distance_kernel* active_kernel = widest_kernel();

// The chains of one call of a distance loop, in scan order, and the places of the single
// loop's distances.
struct chain_group {
  int count = 0;
  const float* starts[single_chains];
  int x[single_chains];
  int y[single_chains];      // the first cell's y
  int cells[single_chains];  // cells of the chain in use
  float distances[single_chains][widest_chain];
  float* places[single_chains];
  chain_group() {
    for (int c = 0; c < single_chains; ++c) places[c] = distances[c];
  }
};

static_assert(batch_chains * batch_vectors <= single_chains);

// The chains of the cells in use in rows x_first .. x_last that hold a cell of the columns
// y_first .. y_last, `chains` at a time in scan order, handed to call(group). The last group
// repeats its last chain in the places it does not fill.
template <class caller>
void visit_groups(const som_map& map, int x_first, int x_last, int y_first, int y_last, int chains,
                  caller&& call) {
  int width = active_kernel->width;
  chain_group group;
  auto run = [&]() {
    for (int c = group.count; c < chains; ++c) group.starts[c] = group.starts[c - 1];
    call(group);
    group.count = 0;
  };
  int first_chain = 1 + (y_first - 1) / width * width;
  for (int x = x_first; x <= x_last; ++x) {
    const float* row = map.values + static_cast<size_t>(x - 1) * map.row_stride;
    for (int y = first_chain; y <= y_last; y += width) {
      int c = group.count++;
      group.starts[c] = row + (y - 1);
      group.x[c] = x;
      group.y[c] = y;
      group.cells[c] = map.size - (y - 1) < width ? map.size - (y - 1) : width;
      if (group.count == chains) run();
    }
  }
  if (group.count > 0) run();
}

void single_distances(const som_map& map, const float* v, chain_group& group) {
  active_kernel->single(group.starts, map.plane_size, map.length, &v, group.places);
}

float measured(float squared, winner_measure measure) {
  return measure == winner_measure::squared
             ? squared
             : static_cast<float>(sqrt(static_cast<double>(squared)));
}

// The smallest of count distances, four at a time.
float least_of(const float* distances, int count) {
  float4 least4 = {INFINITY, INFINITY, INFINITY, INFINITY};
  float least = INFINITY;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    float4 next;
    memcpy(&next, distances + i, sizeof next);
    least4 = next < least4 ? next : least4;
  }
  for (; i < count; ++i) least = distances[i] < least ? distances[i] : least;
  for (int l = 0; l < 4; ++l) least = least4[l] < least ? least4[l] : least;
  return least;
}

// The smallest distance of the group's cells in use.
float group_least(const chain_group& group) {
  float least = INFINITY;
  for (int c = 0; c < group.count; ++c) {
    float chain_least = least_of(group.distances[c], group.cells[c]);
    least = chain_least < least ? chain_least : least;
  }
  return least;
}

// The place of chain c's first cell in an array of distances laid out as the map's rows.
float* cell_place(const som_map& map, float* distances, const chain_group& group, int c) {
  return distances + static_cast<size_t>(group.x[c] - 1) * map.row_stride + (group.y[c] - 1);
}

}  // namespace

void row_distances(const som_map& map, const float* v, int x, float* out) {
  visit_groups(map, x, x, 1, map.size, single_chains, [&](chain_group& group) {
    single_distances(map, v, group);
    for (int c = 0; c < group.count; ++c) {
      memcpy(out + group.y[c] - 1, group.distances[c], group.cells[c] * sizeof(float));
    }
  });
}

winner find_winner(const som_map& map, const float* v, winner_measure measure) {
  winner best;
  visit_groups(map, 1, map.size, 1, map.size, single_chains, [&](chain_group& group) {
    single_distances(map, v, group);
    // The root is monotonic: the group's best is the root of its smallest square, and its
    // first cell at that root is the one a cell-by-cell scan keeps.
    float least = measured(group_least(group), measure);
    if (!(least < best.distance)) return;
    for (int c = 0; c < group.count; ++c) {
      for (int i = 0; i < group.cells[c]; ++i) {
        if (measured(group.distances[c][i], measure) == least) {
          best = winner{true, group.x[c], group.y[c] + i, least};
          return;
        }
      }
    }
  });
  return best;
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

// The smallest distances of rows x_first .. x_last.
static void find_row_least(const som_map& map, int x_first, int x_last, const cell_distances& d) {
  for (int x = x_first; x <= x_last; ++x) {
    d.row_least[x - 1] = least_of(d.cells + static_cast<size_t>(x - 1) * map.row_stride, map.size);
  }
}

void batch_distances(const som_map& map, const float* const* vectors, int count, int x_first,
                     int x_last, int y_first, int y_last, const cell_distances* out) {
  const float* v[batch_vectors];
  for (int b = 0; b < batch_vectors; ++b) v[b] = vectors[b < count ? b : count - 1];
  float* places[batch_vectors * batch_chains];
  visit_groups(map, x_first, x_last, y_first, y_last, batch_chains, [&](chain_group& group) {
    // A short batch repeats its last vector, and a short group its last chain: those places
    // are written twice, with the same distances.
    for (int b = 0; b < batch_vectors; ++b) {
      for (int c = 0; c < batch_chains; ++c) {
        places[b * batch_chains + c] = cell_place(map, out[b < count ? b : count - 1].cells, group,
                                                  c < group.count ? c : group.count - 1);
      }
    }
    active_kernel->batch(group.starts, map.plane_size, map.length, v, places);
  });
  for (int b = 0; b < count; ++b) find_row_least(map, x_first, x_last, out[b]);
}

void vector_distances(const som_map& map, const float* v, int x_first, int x_last, int y_first,
                      int y_last, const cell_distances& out) {
  visit_groups(map, x_first, x_last, y_first, y_last, single_chains, [&](chain_group& group) {
    for (int c = 0; c < single_chains; ++c) {
      group.places[c] = cell_place(map, out.cells, group, c < group.count ? c : group.count - 1);
    }
    single_distances(map, v, group);
  });
  find_row_least(map, x_first, x_last, out);
}

// The first row with the smallest distance, then its first cell with it.
winner least_distance(const som_map& map, const cell_distances& distances) {
  winner best;
  for (int x = 1; x <= map.size; ++x) {
    if (distances.row_least[x - 1] < best.distance) {
      best = winner{true, x, 0, distances.row_least[x - 1]};
    }
  }
  if (!best.found) return best;
  const float* row = distances.cells + static_cast<size_t>(best.x - 1) * map.row_stride;
  while (row[best.y] != best.distance) ++best.y;
  ++best.y;
  return best;
}

const char* distance_kernel_name() {
  return active_kernel->name;
}

bool use_distance_kernel(const char* name) {
  if (!name) {
    active_kernel = widest_kernel();
    return true;
  }
  for (const distance_kernel& kernel : kernels) {
    if (strcmp(kernel.name, name) == 0 && kernel.runs_here()) {
      active_kernel = &kernel;
      return true;
    }
  }
  return false;
}
