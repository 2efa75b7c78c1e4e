#include "mapgen/shared_winner_search.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"
#include "tests/support/random_vectors.h"

// Maps around and above 50 x 50 cells, whose cells repeat each other: the team gives the
// winners of the searches on one thread, both measures.
TEST(SharedWinnerSearch, SameWinnersAsOneThread) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  worker_team team = start_team(4);
  for (int round = 0; round < 12; ++round) {
    int size = std::uniform_int_distribution<int>(45, 90)(random);
    int length = std::uniform_int_distribution<int>(1, 12)(random);
    random_generator start_random;
    som_map map = create_map(size, size, length, value_bounds{0, 0}, start_random);
    // Few distinct values: many cells at the same distance from a vector.
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        for (int k = 0; k < length; ++k)
          cell_value(map, x, y, k) = static_cast<float>(random() % 3);
      }
    }
    std::vector<std::vector<float>> vectors(40, std::vector<float>(length));
    std::vector<const float*> rows;
    for (auto& v : vectors) {
      for (float& value : v) value = static_cast<float>(random() % 4) - 0.5f;
      rows.push_back(v.data());
    }
    for (winner_measure measure : {winner_measure::squared, winner_measure::rooted}) {
      std::vector<winner> all(vectors.size());
      shared_winners(team, map, rows.data(), static_cast<int>(rows.size()), measure, all.data());
      for (size_t i = 0; i < vectors.size(); ++i) {
        winner one = find_winner(map, rows[i], measure);
        EXPECT_EQ(all[i].found, one.found);
        EXPECT_EQ(all[i].x, one.x);
        EXPECT_EQ(all[i].y, one.y);
        EXPECT_EQ(all[i].distance, one.distance);
      }
    }
  }
  stop_team(team);
}
