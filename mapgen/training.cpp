#include "mapgen/training.h"

#include <algorithm>
#include <utility>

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
  for (int x = std::max(wx - 1, 1); x <= std::min(wx + 1, map.size); ++x) {
    double fx = x == wx ? 1 : side;
    for (int y = std::max(wy - 1, 1); y <= std::min(wy + 1, map.size); ++y) {
      double fy = y == wy ? 1 : side;
      for (int k = 0; k < map.length; ++k) {
        float& m = cell_value(map, x, y, k);
        m = static_cast<float>(m + ((static_cast<double>(v[k]) - m) * a) * fx * fy);
      }
    }
  }
}

void train_epoch(som_map& map, vector_table& table, float a, winner_searcher& searcher,
                 void (*no_winner)(const vector_entry&)) {
  for (int i = 0; i < table.count; ++i) {
    const vector_entry& entry = table.entries[i];
    winner w = shared_winner(searcher, map, entry.values, winner_measure::squared);
    if (!w.found) no_winner(entry);
    update_neighbourhood(map, w.x, w.y, entry.values, a);
  }
}
