#include "mapgen/training.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "common/vector_file.h"
#include "mapgen/random.h"
#include "mapgen/training_steps.h"
#include "mapgen/winner_search.h"

void shuffle_vectors(vector_table& table, random_generator& random) {
  for (int i = table.count - 1; i >= 2; --i) {
    int j = next_random(random) % i;
    std::swap(table.entries[i], table.entries[j]);
  }
}

typedef float float2 __attribute__((vector_size(8)));
typedef double double2 __attribute__((vector_size(16)));

void move_rows(som_map& map, int wx, int wy, const float* v, float a, int x_first, int x_last) {
  int y_first = std::max(wy - 1, 1), y_last = std::min(wy + 1, map.size);
  double fy[3];
  for (int y = y_first; y <= y_last; ++y) fy[y - y_first] = y == wy ? 1 : neighbour_factor;
  x_first = std::max({wx - 1, 1, x_first});
  x_last = std::min({wx + 1, map.size, x_last});
  // The cells lie in a plane of their own for each component, too far apart for the
  // processor to fetch them ahead by itself: asked for all at once, they arrive side by side.
  for (int k = 0; k < map.length; ++k) {
    for (int x = x_first; x <= x_last; ++x) __builtin_prefetch(&cell_value(map, x, y_first, k), 1);
  }
  // Component by component, the cells of a row side by side in the plane, two at a time.
  int cells = y_last - y_first + 1;
  double2 fy2 = {fy[0], fy[1]};
  for (int k = 0; k < map.length; ++k) {
    double component = v[k];
    for (int x = x_first; x <= x_last; ++x) {
      double fx = x == wx ? 1 : neighbour_factor;
      float* m = &cell_value(map, x, y_first, k);
      int i = 0;
      if (cells >= 2) {
        float2 pair;
        memcpy(&pair, m, sizeof pair);
        double2 wide = __builtin_convertvector(pair, double2);
        pair = __builtin_convertvector(moved_toward(wide, component, a, fx, fy2), float2);
        memcpy(m, &pair, sizeof pair);
        i = 2;
      }
      for (; i < cells; ++i) {
        m[i] = static_cast<float>(moved_toward(static_cast<double>(m[i]), component, a, fx, fy[i]));
      }
    }
  }
}

void update_neighbourhood(som_map& map, int wx, int wy, const float* v, float a) {
  move_rows(map, wx, wy, v, a, 1, map.size);
}

// The distances of count vectors, batch_vectors at a time: each cell's values are loaded once
// for the vectors of a batch.
void measure_cells(const som_map& map, const float* const* vectors, int count, int x_first,
                   int x_last, int y_first, int y_last, const cell_distances* out) {
  for (int b = 0; b < count; b += batch_vectors) {
    batch_distances(map, vectors + b, std::min(batch_vectors, count - b), x_first, x_last, y_first,
                    y_last, out + b);
  }
}

// The batch measured once, then the vectors taken in order, each with its winner and its
// update; the distances of the later vectors to the cells that an update moves are measured
// again, so that each winner is that of a search after the updates before it.
void train_alone(som_map& map, const vector_entry* entries, int count, float a,
                 const cell_distances* distances, void (*no_winner)(const vector_entry&)) {
  const float* vectors[batch_vectors] = {};
  for (int b = 0; b < count; ++b) vectors[b] = entries[b].values;
  measure_cells(map, vectors, count, 1, map.size, 1, map.size, distances);
  for (int b = 0; b < count; ++b) {
    winner w = least_distance(map, distances[b]);
    if (!w.found) no_winner(entries[b]);
    update_neighbourhood(map, w.x, w.y, vectors[b], a);
    int x_first = std::max(w.x - 1, 1), x_last = std::min(w.x + 1, map.size);
    int y_first = std::max(w.y - 1, 1), y_last = std::min(w.y + 1, map.size);
    for (int later = b + 1; later < count; ++later) {
      vector_distances(map, vectors[later], x_first, x_last, y_first, y_last, distances[later]);
    }
  }
}
