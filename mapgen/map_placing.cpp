/*
 * Finds the cells of a finished map that lie nearest to given vectors, and measures how well the
 * map fits them. place_on_map checks the vectors, rebuilds the map in the layout that the shared
 * search needs and returns one winner per vector, in the vectors' order. nearest_cells starts from
 * those winners and scans the plain codebook for the runner-up. The two error functions work on
 * these results alone.
 */
#include "mapgen/map_placing.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/allocation.h"
#include "common/call_control.h"
#include "common/diagnostics.h"
#include "common/vector_block.h"
#include "common/worker_team.h"
#include "mapgen/shared_winner_search.h"
#include "mapgen/training.h"

codebook_map::codebook_map(const trained_map& trained) {
  map.final_size = trained.size;
  map.size = trained.size;
  map.length = trained.length;
  // Rounded up to a whole number of blocks: a size of 10 with blocks of 4 would give 12.
  map.row_stride = (trained.size + map_block - 1) / map_block * map_block;
  map.plane_size = static_cast<size_t>(trained.size) * map.row_stride;
  // Tested by division, since the product in the next line could wrap round; the length must not
  // be 0.
  if (map.plane_size > SIZE_MAX / static_cast<size_t>(trained.length)) out_of_memory();
  size_t count = map.plane_size * trained.length;
  map.values = checked_array<float>(count);
  // The copy below fills only cells up to size, so the padding of the rows keeps these zeros.
  memset(map.values, 0, count * sizeof(float));
  const float* value = trained.codebook.data();
  for (int x = 1; x <= map.size; ++x) {
    for (int y = 1; y <= map.size; ++y) {
      for (int k = 0; k < map.length; ++k) cell_value(map, x, y, k) = *value++;
    }
  }
}

codebook_map::~codebook_map() {
  free(map.values);
}

static void check_placing(const trained_map& trained, const vector_values& vectors) {
  check_vector_values(vectors);
  if (vectors.length != trained.length) {
    error_exit("Vector length %i: the map's is %i", vectors.length, trained.length);
  }
}

std::vector<winner> place_on_map(const trained_map& trained, const vector_values& vectors) {
  program_name_scope name("mapgen", "");
  check_placing(trained, vectors);
  codebook_map cells(trained);
  size_t n = static_cast<size_t>(vectors.count);
  std::vector<const float*> values(n);
  // Pointers into the caller's values, not copies.
  for (size_t i = 0; i < n; ++i) values[i] = vectors.values + i * vectors.length;
  std::vector<winner> winners(n);
  bool large = n >= 1000 || trained.size * trained.size >= shared_search_cells;
  team_owner owner(team_threads(large));
  poll_cancel();
  shared_winners(owner.team, cells.map, values.data(), vectors.count, winner_measure::rooted,
                 winners.data());
  for (size_t i = 0; i < n; ++i) {
    if (!winners[i].found) {
      error_exit("No winning cell for vector '%s': every distance reaches 3.37e38",
                 vectors.labels[i].c_str());
    }
  }
  return winners;
}

std::vector<nearest_pair> nearest_cells(const trained_map& trained, const vector_values& vectors) {
  std::vector<winner> winners = place_on_map(trained, vectors);
  std::vector<nearest_pair> nearest(winners.size());
  size_t length = static_cast<size_t>(trained.length);
  for (size_t i = 0; i < winners.size(); ++i) {
    if (i % 64 == 0) poll_cancel();
    nearest[i].first = winners[i];
    winner& second = nearest[i].second;
    const float* v = vectors.values + i * length;
    const float* cell = trained.codebook.data();
    for (int x = 1; x <= trained.size; ++x) {
      // The cell pointer advances in the loop header, so that skipping the winner still moves it
      // on.
      for (int y = 1; y <= trained.size; ++y, cell += length) {
        if (x == winners[i].x && y == winners[i].y) continue;
        float d = rooted_distance(squared_distance(v, cell, trained.length));
        // Strictly less, so the first of several equally near cells stays.
        if (d < second.distance) second = winner{true, x, y, d};
      }
    }
  }
  return nearest;
}

double quantization_error(const std::vector<winner>& winners) {
  float sum = 0;
  // Each addition is made in double and rounded back to float, so the order of the winners can
  // change the last digits.
  for (const winner& w : winners) sum = static_cast<float>(static_cast<double>(sum) + w.distance);
  return winners.empty() ? 0 : sum / static_cast<double>(winners.size());
}

double topographic_error(const std::vector<nearest_pair>& nearest, bool diagonal) {
  size_t apart = 0;
  for (const nearest_pair& p : nearest) {
    int dx = abs(p.first.x - p.second.x), dy = abs(p.first.y - p.second.y);
    // Cells (2,2) and (3,3) have dx + dy = 2 but a maximum of 1: neighbours only with diagonal.
    bool neighbours = diagonal ? std::max(dx, dy) == 1 : dx + dy == 1;
    // A vector without a second cell counts as apart.
    if (!p.second.found || !neighbours) ++apart;
  }
  return nearest.empty() ? 0 : static_cast<double>(apart) / static_cast<double>(nearest.size());
}
