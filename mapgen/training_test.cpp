#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/vector_file.h"
#include "mapgen/growth.h"
#include "mapgen/random.h"
#include "mapgen/som_map.h"
#include "mapgen/training.h"
#include "mapgen/winner_search.h"
#include "tests/support/random_vectors.h"

static std::string fixed(float value) {
  char text[64];
  snprintf(text, sizeof text, "%f", value);
  return text;
}

TEST(Generator, FollowsThePortableExample) {
  random_generator random{1};
  EXPECT_EQ(next_random(random), 16838);
  EXPECT_EQ(next_random(random), 5758);
  EXPECT_EQ(next_random(random), 10113);
}

TEST(Schedule, LearningRateFallsFromNearlyOneToFiveHundredths) {
  EXPECT_EQ(fixed(learning_rate(1, 100)), "0.990500");
  EXPECT_EQ(fixed(learning_rate(7, 100)), "0.933500");
  EXPECT_EQ(fixed(learning_rate(100, 100)), "0.050000");
  EXPECT_EQ(fixed(learning_rate(1, 1)), "0.050000");
}

TEST(Schedule, SizesFromTheNumberOfVectors) {
  EXPECT_EQ(final_map_size(0, 1), 2);
  EXPECT_EQ(final_map_size(0, 2), 3);
  EXPECT_EQ(final_map_size(0, 8), 5);
  EXPECT_EQ(final_map_size(0, 50), 11);
  EXPECT_EQ(final_map_size(1, 50), 2);
  EXPECT_EQ(final_map_size(7, 50), 7);
  EXPECT_EQ(initial_map_size(0, 11, 3), 2);
  EXPECT_EQ(initial_map_size(0, 11, 1), 11);
  EXPECT_EQ(initial_map_size(12, 11, 3), 2);
  EXPECT_EQ(initial_map_size(5, 11, 3), 5);
}

// The start values drawn with seed 1, cell by cell (x outer, y inner), component by component:
// the random numbers 16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419 through t = r / 32767,
// u = 2 t - 1, w = (largest - smallest) u / 10 and w + (smallest + largest) / 2, each rounded
// to float, lie within a tenth of the range's width around its middle.
TEST(StartValues, ForAKnownSeed) {
  random_generator random{1};
  som_map map = create_map(2, 2, 2, value_bounds{-1.25f, 3.5f}, random);
  const float expected[] = {1.13817716f, 0.816939294f, 0.943202019f, 1.15780509f,
                            1.55024874f, 0.813141286f, 1.31711936f,  0.865095973f};
  int i = 0;
  for (int x = 1; x <= 2; ++x) {
    for (int y = 1; y <= 2; ++y) {
      for (int k = 0; k < 2; ++k, ++i) {
        EXPECT_EQ(cell_value(map, x, y, k), expected[i]) << x << "," << y << " component " << k;
      }
    }
  }
}

// The epochs in which a map from initial to final size grows, run as the driver runs them.
static std::vector<int> growth_epochs(int epochs, int final_size, int initial_size) {
  std::vector<int> grown;
  int size = initial_size;
  for (int e = 1; e <= epochs; ++e) {
    if (growth_target(e, epochs, final_size, initial_size) > size && size < final_size) {
      ++size;
      grown.push_back(e);
    }
  }
  return grown;
}

TEST(Schedule, GrowthEpochsOfFiftyVectors) {
  EXPECT_EQ(growth_epochs(100, 11, 2), (std::vector<int>{7, 13, 18, 24, 29, 35, 40, 46, 51}));
  EXPECT_EQ(growth_target(51, 100, 11, 2), 11);
}

TEST(Schedule, LargerStartGrowsLateOrNever) {
  EXPECT_TRUE(growth_epochs(100, 10, 9).empty());
  for (int e = 1; e <= 100; ++e) EXPECT_LE(growth_target(e, 100, 10, 9), 3);
}

TEST(Schedule, OneEpochHasTargetTwo) {
  EXPECT_EQ(growth_target(1, 1, 11, 2), 2);
  EXPECT_TRUE(growth_epochs(1, 11, 2).empty());
}

static som_map small_map(int final_size, int size, int length) {
  random_generator start_random;
  return create_map(final_size, size, length, value_bounds{0, 0}, start_random);
}

TEST(GrowMap, InterpolatesAlongOneAxis) {
  som_map map = small_map(4, 2, 1);
  std::vector<float> scratch(25);
  for (int y = 1; y <= 2; ++y) {
    cell_value(map, 1, y, 0) = 3;
    cell_value(map, 2, y, 0) = 6;
  }
  grow_map(map, scratch.data());
  ASSERT_EQ(map.size, 3);
  for (int y = 1; y <= 3; ++y) {
    EXPECT_FLOAT_EQ(cell_value(map, 1, y, 0), 3);  // A
    EXPECT_FLOAT_EQ(cell_value(map, 2, y, 0), 5);  // A/3 + 2B/3
    EXPECT_FLOAT_EQ(cell_value(map, 3, y, 0), 6);  // B
  }
  for (int x = 1; x <= 3; ++x) {
    cell_value(map, x, 1, 0) = 4;
    cell_value(map, x, 2, 0) = 8;
    cell_value(map, x, 3, 0) = 12;
  }
  grow_map(map, scratch.data());
  ASSERT_EQ(map.size, 4);
  for (int x = 1; x <= 4; ++x) {
    EXPECT_FLOAT_EQ(cell_value(map, x, 1, 0), 4);   // A
    EXPECT_FLOAT_EQ(cell_value(map, x, 2, 0), 7);   // A/4 + 3B/4
    EXPECT_FLOAT_EQ(cell_value(map, x, 3, 0), 10);  // B/2 + C/2
    EXPECT_FLOAT_EQ(cell_value(map, x, 4, 0), 12);  // C
  }
}

TEST(GrowMap, FourCellsToNine) {
  som_map map = small_map(3, 2, 2);
  std::vector<float> scratch(16);
  const float corners[2][2] = {{1, 3}, {2, 4}};  // [x - 1][y - 1]
  for (int x = 1; x <= 2; ++x) {
    for (int y = 1; y <= 2; ++y) {
      cell_value(map, x, y, 0) = corners[x - 1][y - 1];
      cell_value(map, x, y, 1) = -corners[x - 1][y - 1];
    }
  }
  grow_map(map, scratch.data());
  // Corners keep their values; the new middle samples the old map at (5/3, 5/3).
  EXPECT_FLOAT_EQ(cell_value(map, 1, 1, 0), 1);
  EXPECT_FLOAT_EQ(cell_value(map, 3, 1, 0), 2);
  EXPECT_FLOAT_EQ(cell_value(map, 1, 3, 0), 3);
  EXPECT_FLOAT_EQ(cell_value(map, 3, 3, 0), 4);
  EXPECT_FLOAT_EQ(cell_value(map, 2, 2, 0), 3);  // (1 + 2*2 + 3*2 + 4*4) / 9
  EXPECT_FLOAT_EQ(cell_value(map, 2, 1, 0), 1 + 2.0f / 3);
  EXPECT_FLOAT_EQ(cell_value(map, 1, 2, 0), 1 + 4.0f / 3);
  EXPECT_FLOAT_EQ(cell_value(map, 2, 2, 1), -3);
}

// Every cell of a 4 x 4 map of random values after one update around a winner in a corner, on
// an edge or inside, bit for bit against the update written out in double: m + ((v - m) * a)
// * fx * fy, with fx and fy 1 in the winner's row or column and 0.6 beside it, rounded to float
// once. The cells further away keep their values.
TEST(Neighbourhood, UpdateBitForBitOnRandomValues) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-100, 100), rate(0.05f, 1);
  const int winners[][2] = {{1, 1}, {4, 4}, {1, 3}, {2, 4}, {2, 3}, {3, 2}};
  int wrong = 0;
  for (int round = 0; round < 200; ++round) {
    for (const auto& w : winners) {
      som_map map = small_map(4, 4, 3);
      float before[5][5][3];
      for (int x = 1; x <= 4; ++x) {
        for (int y = 1; y <= 4; ++y) {
          for (int k = 0; k < 3; ++k) before[x][y][k] = cell_value(map, x, y, k) = value(random);
        }
      }
      const float v[3] = {value(random), value(random), value(random)};
      float a = rate(random);
      update_neighbourhood(map, w[0], w[1], v, a);
      for (int x = 1; x <= 4; ++x) {
        for (int y = 1; y <= 4; ++y) {
          for (int k = 0; k < 3; ++k) {
            float m = before[x][y][k];
            float expected = m;
            if (std::abs(x - w[0]) <= 1 && std::abs(y - w[1]) <= 1) {
              double fx = x == w[0] ? 1 : 0.6, fy = y == w[1] ? 1 : 0.6;
              expected = static_cast<float>(m + ((static_cast<double>(v[k]) - m) * a) * fx * fy);
            }
            float got = cell_value(map, x, y, k);
            if (std::bit_cast<uint32_t>(got) != std::bit_cast<uint32_t>(expected) && ++wrong <= 5) {
              ADD_FAILURE() << "winner " << w[0] << "," << w[1] << " cell " << x << "," << y
                            << " component " << k << ": " << got << " instead of " << expected;
            }
          }
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

static vector_table numbered_table(int count) {
  vector_table table;
  for (int i = 0; i < count; ++i) {
    vector_entry* entry = add_vector(table, std::to_string(i).c_str());
    entry->ordinal = i;
  }
  return table;
}

TEST(Shuffle, NeverLeavesTheLastEntryAndKeepsShortTables) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    SCOPED_TRACE(seed);
    random_generator random{seed};
    vector_table three = numbered_table(3);
    shuffle_vectors(three, random);
    EXPECT_NE(three.entries[2].ordinal, 2);  // j runs from 0 to i - 1, never i
    std::vector<bool> seen(3);
    for (int i = 0; i < 3; ++i) seen[three.entries[i].ordinal] = true;
    EXPECT_EQ(seen, std::vector<bool>(3, true));
  }
  for (int count : {1, 2}) {
    vector_table table = numbered_table(count);
    random_generator random{1};
    shuffle_vectors(table, random);
    for (int i = 0; i < count; ++i) EXPECT_EQ(table.entries[i].ordinal, i);
  }
}

TEST(Shuffle, DrawsOneNumberPerExchange) {
  random_generator shuffled{5};
  vector_table table = numbered_table(6);
  shuffle_vectors(table, shuffled);
  // Four exchanges (i = 5 down to 2), so the next number is the generator's fifth.
  random_generator counted{5};
  for (int i = 0; i < 4; ++i) next_random(counted);
  EXPECT_EQ(next_random(shuffled), next_random(counted));
}

// One vector after the other, each with the plain search: the epoch as the definition runs it.
static void plain_epoch(som_map& map, const std::vector<std::vector<float>>& vectors, float a) {
  std::vector<float> cell(map.length);
  for (const std::vector<float>& v : vectors) {
    winner w = find_winner_plain(map, v.data(), winner_measure::squared, cell.data());
    ASSERT_TRUE(w.found);
    update_neighbourhood(map, w.x, w.y, v.data(), a);
  }
}

[[noreturn]] static void no_winner(const vector_entry& entry) {
  ADD_FAILURE() << "no winner for " << entry.label;
  abort();
}

// How a test trains: on one thread, or on a team of `threads` whose batches are chosen by their
// timing or all run on the team.
struct training_way {
  const char* name;
  int threads;
  batch_way way;
};

static const training_way training_ways[] = {
    {"one thread", 1, batch_way::timed},
    {"team of 4, batches by their timing", 4, batch_way::timed},
    {"team of 2, every batch on it", 2, batch_way::team},
    {"team of 3, every batch on it", 3, batch_way::team},
    {"team of 5, every batch on it", 5, batch_way::team},
};

static som_map copy_of(const som_map& map) {
  som_map copy = map;
  size_t floats = map.plane_size * map.length;
  copy.values = static_cast<float*>(malloc(floats * sizeof(float)));
  memcpy(copy.values, map.values, floats * sizeof(float));
  return copy;
}

// A member of the team held up in the middle of a batch, as the system holds up a thread on a
// busy machine: in every third batch, whoever takes its first piece waits before measuring it,
// so that the others measure the rest, take the pieces to update and wait for that one.
static std::atomic<int> pieces_seen{0};

static void hold_first_piece(int piece) {
  if (piece == 0 && pieces_seen.fetch_add(1) % 3 == 0) {
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
}

// Two epochs from the map `start` on the vectors, in each training way, leave every cell as two
// plain epochs do; on a team also with a member held up.
static void expect_plain_training(const som_map& start, std::vector<std::vector<float>> vectors) {
  vector_table table;
  table.length = start.length;
  for (std::vector<float>& v : vectors) add_vector(table, "v")->values = v.data();
  som_map plain = copy_of(start);
  const float rates[] = {0.9f, 0.5f};
  for (float a : rates) plain_epoch(plain, vectors, a);
  for (const training_way& way : training_ways) {
    for (bool held : {false, true}) {
      if (held && (way.threads == 1 || way.way != batch_way::team)) continue;
      worker_team team = start_team(way.threads);
      som_map map = copy_of(start);
      training_room room;
      make_training_room(room, map, team);
      if (held) room.before_piece = hold_first_piece;
      for (float a : rates) train_epoch(map, table, a, team, room, no_winner, way.way);
      EXPECT_EQ(memcmp(plain.values, map.values, map.plane_size * map.length * sizeof(float)), 0)
          << way.name << (held ? ", a member held up" : "") << ", map of " << map.size << " x "
          << map.size;
      free_training_room(room);
      free(map.values);
      stop_team(team);
    }
  }
  free(plain.values);
  for (int i = 0; i < table.count; ++i) free(table.entries[i].label);
  free(table.entries);
}

// train_epoch in every way leaves every cell as the plain epoch does: vectors that repeat each
// other (whose winners are each other's neighbours, so that an update moves the cells a later
// vector of its batch measures), batches cut short at the end of the table, maps below and
// above the size where the team may be chosen, with rows shared out evenly and not (there the
// first batches of an epoch run in turns on one thread and on the team, the updates that the
// map owes carried between).
TEST(TrainEpoch, EveryWayGivesTheMapOfOneSearchAfterAnother) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  for (int size : {3, 17, 32, 47, 64}) {
    for (vector_kind kind : {vector_kind::real, vector_kind::duplicates, vector_kind::identical}) {
      SCOPED_TRACE(kind_name(kind));
      int count = 37 + size % 4;
      std::vector<std::vector<float>> vectors = random_vectors(random, kind, count, 5);
      random_generator start_random{static_cast<uint32_t>(random())};
      som_map start = create_map(size, size, 5, value_bounds{-10, 10}, start_random);
      expect_plain_training(start, vectors);
      free(start.values);
    }
  }
}

// Maps whose cells are tied at the start, all equal or of a few values, on teams whose parts
// meet at different rows: the winner of a tie between the rows of two parts is always the
// earlier cell, the first vector's already.
TEST(TrainEpoch, TiesBetweenThePartsOfATeamGoToTheEarlierCell) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  for (int size : {32, 45, 64}) {
    for (bool equal : {true, false}) {
      SCOPED_TRACE(equal ? "equal cells" : "cells of three values");
      random_generator start_random;
      som_map start = create_map(size, size, 4, value_bounds{1, 1}, start_random);
      for (int x = 1; x <= size && !equal; ++x) {
        for (int y = 1; y <= size; ++y) {
          for (int k = 0; k < 4; ++k) cell_value(start, x, y, k) = static_cast<float>(random() % 3);
        }
      }
      for (vector_kind kind : {vector_kind::real, vector_kind::binary}) {
        SCOPED_TRACE(kind_name(kind));
        expect_plain_training(start, random_vectors(random, kind, 30, 4));
      }
      free(start.values);
    }
  }
}

struct no_winner_report {
  std::string label;
};

[[noreturn]] static void throw_no_winner(const vector_entry& entry) {
  throw no_winner_report{entry.label};
}

static void count_part(void* context, int) {
  static_cast<std::atomic<int>*>(context)->fetch_add(1);
}

// A vector that lies 3.37e38 or farther from every cell ends the epoch with its report, in the
// middle of a batch on the team too, and the team is free for the next job: no part is left
// waiting for winners that never come.
TEST(TrainEpoch, AVectorWithoutAWinnerEndsTheEpochOnEveryWay) {
  std::mt19937 random(7);
  std::vector<std::vector<float>> vectors = random_vectors(random, vector_kind::real, 40, 3);
  vectors[21] = {3e38f, -3e38f, 3e38f};
  vector_table table;
  table.length = 3;
  for (size_t i = 0; i < vectors.size(); ++i) {
    add_vector(table, ("v" + std::to_string(i)).c_str())->values = vectors[i].data();
  }
  for (const training_way& way : training_ways) {
    SCOPED_TRACE(way.name);
    worker_team team = start_team(way.threads);
    random_generator start_random;
    som_map map = create_map(40, 40, 3, value_bounds{-10, 10}, start_random);
    training_room room;
    make_training_room(room, map, team);
    try {
      train_epoch(map, table, 0.5f, team, room, throw_no_winner, way.way);
      ADD_FAILURE() << "no report";
    } catch (const no_winner_report& report) {
      EXPECT_EQ(report.label, "v21");
    }
    std::atomic<int> parts{0};
    run_parts(team, team.size, count_part, &parts);
    EXPECT_EQ(parts.load(), team.size);
    free_training_room(room);
    free(map.values);
    stop_team(team);
  }
  for (int i = 0; i < table.count; ++i) free(table.entries[i].label);
  free(table.entries);
}
