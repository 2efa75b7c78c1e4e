#include "mapgen/shared_winner_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"
#include "tests/support/random_vectors.h"

namespace {

void expect_same_winner(const winner& shared, const winner& alone, const char* what) {
  EXPECT_EQ(shared.found, alone.found) << what;
  EXPECT_EQ(shared.x, alone.x) << what;
  EXPECT_EQ(shared.y, alone.y) << what;
  EXPECT_EQ(shared.distance, alone.distance) << what;
}

}  // namespace

// Maps around and above 50 x 50 cells, whose cells repeat each other (ties across the ranges
// of rows): the team finds the winner of the search on one thread, both measures.
TEST(SharedWinnerSearch, SameWinnersAsOneThread) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  worker_team team = start_team(4);
  for (int round = 0; round < 12; ++round) {
    int size = std::uniform_int_distribution<int>(45, 90)(random);
    int length = std::uniform_int_distribution<int>(1, 12)(random);
    som_map map = create_map(size, size, length, value_bounds{0, 0});
    // Few distinct values: many cells at the same distance from a vector.
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        for (int k = 0; k < length; ++k)
          cell_value(map, x, y, k) = static_cast<float>(random() % 3);
      }
    }
    winner_searcher searcher = make_winner_searcher(team, map.row_stride);
    std::vector<float> row(map.row_stride);
    std::vector<std::vector<float>> vectors(40, std::vector<float>(length));
    std::vector<const float*> rows;
    for (auto& v : vectors) {
      for (float& value : v) value = static_cast<float>(random() % 4) - 0.5f;
      rows.push_back(v.data());
    }
    for (winner_measure measure : {winner_measure::squared, winner_measure::rooted}) {
      std::vector<winner> all(vectors.size());
      shared_winners(searcher, map, rows.data(), static_cast<int>(rows.size()), measure,
                     all.data());
      for (size_t i = 0; i < vectors.size(); ++i) {
        winner alone = find_winner(map, rows[i], measure, row.data());
        expect_same_winner(shared_winner(searcher, map, rows[i], measure), alone, "one vector");
        expect_same_winner(all[i], alone, "many vectors");
      }
    }
  }
  stop_team(team);
}
