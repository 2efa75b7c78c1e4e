#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "common/vector_file.h"
#include "mapgen/som_map.h"
#include "mapgen/winner_search.h"

static som_map empty_map(int final_size, int size, int length) {
  return create_map(final_size, size, length, value_bounds{0, 0});
}

static uint32_t bits(float value) {
  uint32_t b;
  memcpy(&b, &value, sizeof b);
  return b;
}

// Fast distances against squared_distance on random maps: values of mixed magnitudes, cells
// that repeat others (ties), sizes that fill a block partly and wholly.
TEST(WinnerSearch, BitIdenticalToThePlainLoop) {
  unsigned seed = std::random_device{}();
  std::printf("random seed %u\n", seed);
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  auto real = [&]() {
    std::uniform_real_distribution<float> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-12, 12);
    return std::ldexp(mantissa(random), exponent(random) * 3);
  };
  for (int round = 0; round < 40; ++round) {
    int size = std::uniform_int_distribution<int>(2, 70)(random);
    int length = std::uniform_int_distribution<int>(1, 40)(random);
    som_map map = empty_map(size, size, length);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        bool repeat = (x > 1 || y > 1) && random() % 4 == 0;
        for (int k = 0; k < length; ++k) {
          cell_value(map, x, y, k) = repeat ? cell_value(map, 1, 1, k) : real();
        }
      }
    }
    std::vector<float> v(length), cell(length), row(map.row_stride), portable(map.row_stride);
    for (int k = 0; k < length; ++k) v[k] = random() % 3 == 0 ? cell_value(map, 1, 1, k) : real();
    for (int x = 1; x <= size; ++x) {
      row_distances(map, v.data(), x, row.data());
      row_distances_portable(map, v.data(), x, portable.data());
      for (int y = 1; y <= size; ++y) {
        copy_cell(map, x, y, cell.data());
        uint32_t plain = bits(squared_distance(cell.data(), v.data(), length));
        ASSERT_EQ(bits(row[y - 1]), plain) << "cell " << x << "," << y << " round " << round;
        ASSERT_EQ(bits(portable[y - 1]), plain) << "cell " << x << "," << y << " round " << round;
      }
    }
    for (winner_measure measure : {winner_measure::squared, winner_measure::rooted}) {
      winner fast = find_winner(map, v.data(), measure, row.data());
      winner plain = find_winner_plain(map, v.data(), measure, cell.data());
      ASSERT_EQ(fast.found, plain.found);
      EXPECT_EQ(fast.x, plain.x);
      EXPECT_EQ(fast.y, plain.y);
      EXPECT_EQ(bits(fast.distance), bits(plain.distance));
      winner joined =
          earlier_winner(find_winner(map, v.data(), measure, 1, size / 2, row.data()),
                         find_winner(map, v.data(), measure, size / 2 + 1, size, row.data()));
      EXPECT_EQ(joined.x, plain.x);
      EXPECT_EQ(joined.y, plain.y);
    }
  }
}

TEST(WinnerSearch, TiesGoToSmallestXThenSmallestY) {
  struct tie_case {
    std::vector<std::pair<int, int>> exact;  // cells equal to the vector
    int x, y;
  };
  const tie_case cases[] = {
      {{}, 1, 1},  // every cell equally far
      {{{2, 1}, {1, 3}}, 1, 3},
      {{{2, 3}, {2, 1}}, 2, 1},
      {{{3, 2}, {3, 3}}, 3, 2},
  };
  for (const tie_case& c : cases) {
    som_map map = empty_map(3, 3, 2);
    const float v[2] = {1, 2};
    for (auto [x, y] : c.exact) {
      cell_value(map, x, y, 0) = 1;
      cell_value(map, x, y, 1) = 2;
    }
    std::vector<float> row(map.row_stride);
    winner w = find_winner(map, v, winner_measure::squared, row.data());
    EXPECT_TRUE(w.found);
    EXPECT_EQ(w.x, c.x);
    EXPECT_EQ(w.y, c.y);
  }
}

// Two squared distances that differ can have the same rooted float: the rooted search then
// keeps the first cell, the squared search the smaller one.
TEST(WinnerSearch, RootedTiesKeepTheFirstCell) {
  const float v[2] = {0, 0};
  const float first[2] = {2.5f, 0};
  auto root = [](float squared) { return static_cast<float>(std::sqrt(double{squared})); };
  float first_squared = squared_distance(first, v, 2);
  float second[2] = {0, 0};
  bool found = false;
  for (float x = std::nextafter(2.5f, 0.0f); !found && x > 2.4999f; x = std::nextafter(x, 0.0f)) {
    for (int step = 0; !found && step < 100; ++step) {
      float candidate[2] = {x, step * 2e-5f};
      float squared = squared_distance(candidate, v, 2);
      if (squared < first_squared && root(squared) == root(first_squared)) {
        second[0] = candidate[0];
        second[1] = candidate[1];
        found = true;
      }
    }
  }
  ASSERT_TRUE(found) << "no pair with equal roots found";
  som_map map = empty_map(2, 2, 2);
  for (int x = 1; x <= 2; ++x) {
    for (int y = 1; y <= 2; ++y) cell_value(map, x, y, 0) = 10;
  }
  for (int k = 0; k < 2; ++k) {
    cell_value(map, 1, 2, k) = first[k];
    cell_value(map, 2, 1, k) = second[k];
  }
  std::vector<float> row(map.row_stride);
  winner squared = find_winner(map, v, winner_measure::squared, row.data());
  winner rooted = find_winner(map, v, winner_measure::rooted, row.data());
  EXPECT_EQ(squared.x, 2);
  EXPECT_EQ(squared.y, 1);
  EXPECT_EQ(rooted.x, 1);
  EXPECT_EQ(rooted.y, 2);
}

TEST(WinnerSearch, NoWinnerWhenEveryDistanceOverflows) {
  som_map map = empty_map(2, 2, 1);
  for (int x = 1; x <= 2; ++x) {
    for (int y = 1; y <= 2; ++y) cell_value(map, x, y, 0) = -3e38f;
  }
  const float v[1] = {3e38f};
  std::vector<float> row(map.row_stride);
  EXPECT_FALSE(find_winner(map, v, winner_measure::squared, row.data()).found);
  EXPECT_FALSE(find_winner(map, v, winner_measure::rooted, row.data()).found);
}
