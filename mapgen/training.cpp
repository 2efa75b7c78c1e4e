#include "mapgen/training.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <utility>

#include "common/allocation.h"
#include "common/vector_file.h"
#include "mapgen/random.h"
#include "mapgen/shared_winner_search.h"

void shuffle_vectors(vector_table& table) {
  for (int i = table.count - 1; i >= 2; --i) {
    int j = next_random() % i;
    std::swap(table.entries[i], table.entries[j]);
  }
}

void update_neighbourhood(som_map& map, int wx, int wy, const float* v, float a) {
  const double side = 0.6;
  int y_first = std::max(wy - 1, 1), y_last = std::min(wy + 1, map.size);
  double fy[3];
  for (int y = y_first; y <= y_last; ++y) fy[y - y_first] = y == wy ? 1 : side;
  int x_first = std::max(wx - 1, 1), x_last = std::min(wx + 1, map.size);
  // The cells lie in a plane of their own for each component, too far apart for the
  // processor to fetch them ahead by itself: asked for all at once, they arrive side by side.
  for (int k = 0; k < map.length; ++k) {
    for (int x = x_first; x <= x_last; ++x) __builtin_prefetch(&cell_value(map, x, y_first, k), 1);
  }
  // Component by component, the cells of a row side by side in the plane.
  for (int k = 0; k < map.length; ++k) {
    double component = v[k];
    for (int x = x_first; x <= x_last; ++x) {
      double fx = x == wx ? 1 : side;
      float* m = &cell_value(map, x, y_first, k);
      for (int i = 0; i <= y_last - y_first; ++i) {
        m[i] = static_cast<float>(m[i] + ((component - m[i]) * a) * fx * fy[i]);
      }
    }
  }
}

float* batch_storage(const som_map& map) {
  size_t floats = map.plane_size + map.final_size;
  if (floats > SIZE_MAX / batch_vectors) out_of_memory();
  return checked_array<float>(batch_vectors * floats);
}

// Batches of an epoch timed each way before the faster way is kept.
constexpr int timed_batches = 8;

void train_epoch(som_map& map, vector_table& table, float a, worker_team& team, float* storage,
                 void (*no_winner)(const vector_entry&)) {
  cell_distances distances[batch_vectors];
  for (int b = 0; b < batch_vectors; ++b) {
    distances[b].cells = storage + b * (map.plane_size + map.final_size);
    distances[b].row_least = distances[b].cells + map.plane_size;
  }
  worker_team alone;
  bool may_share = team.size > 1 && map.size * map.size >= shared_search_cells;
  std::chrono::steady_clock::duration timed[2] = {};  // alone, shared
  for (int first = 0, batch = 0; first < table.count; first += batch_vectors, ++batch) {
    bool timing = may_share && batch < 2 * timed_batches;
    bool share = may_share && (timing ? batch % 2 == 1 : timed[1] < timed[0]);
    auto start = std::chrono::steady_clock::now();
    int count = std::min(batch_vectors, table.count - first);
    const float* vectors[batch_vectors];
    for (int b = 0; b < count; ++b) vectors[b] = table.entries[first + b].values;
    shared_batch_distances(share ? team : alone, map, vectors, count, distances);
    for (int b = 0; b < count; ++b) {
      winner w = least_distance(map, distances[b]);
      if (!w.found) no_winner(table.entries[first + b]);
      update_neighbourhood(map, w.x, w.y, vectors[b], a);
      int x_first = std::max(w.x - 1, 1), x_last = std::min(w.x + 1, map.size);
      int y_first = std::max(w.y - 1, 1), y_last = std::min(w.y + 1, map.size);
      for (int later = b + 1; later < count; ++later) {
        refresh_distances(map, vectors[later], x_first, x_last, y_first, y_last, distances[later]);
      }
    }
    if (timing) timed[share] += std::chrono::steady_clock::now() - start;
  }
}
