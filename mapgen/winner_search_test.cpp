#include "mapgen/winner_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "common/vector_file.h"
#include "mapgen/som_map.h"
#include "tests/support/random_vectors.h"

namespace {

som_map empty_map(int final_size, int size, int length) {
  random_generator start_random;
  return create_map(final_size, size, length, value_bounds{0, 0}, start_random);
}

uint32_t bits(float value) {
  uint32_t b;
  memcpy(&b, &value, sizeof b);
  return b;
}

// One step of squared_distance.
float exact_step(float sum, float d) {
  return static_cast<float>(sum + static_cast<double>(d) * d);
}

// Runs check with every distance loop, naming those this processor cannot run; the widest
// one is in use again afterwards.
template <class test>
void with_every_kernel(test check) {
  for (const char* name : {"portable", "simd128", "avx2", "avx512"}) {
    if (!use_distance_kernel(name)) {
      EXPECT_STRNE(name, "portable");
#if defined(__wasm_simd128__)
      EXPECT_STRNE(name, "simd128");  // built for this module, so it must run
#endif
      static bool told = false;
      if (!told) std::printf("distance loop %s: not tested, not built or not run here\n", name);
      told = true;
      continue;
    }
    SCOPED_TRACE(name);
    check();
  }
  use_distance_kernel(nullptr);
}

// Every distance of v to the map's cells in use, against squared_distance, bit for bit.
void expect_plain_distances(const som_map& map, const float* v) {
  std::vector<float> row(map.row_stride), cell(map.length);
  for (int x = 1; x <= map.size; ++x) {
    row_distances(map, v, x, row.data());
    for (int y = 1; y <= map.size; ++y) {
      copy_cell(map, x, y, cell.data());
      ASSERT_EQ(bits(row[y - 1]), bits(squared_distance(cell.data(), v, map.length)))
          << "cell " << x << "," << y;
    }
  }
}

// The batch loop for `count` vectors and one vector's distances to a block of cells, against
// squared_distance, and the winners read from them.
void expect_plain_batch(const som_map& map, const std::vector<std::vector<float>>& vectors) {
  int count = static_cast<int>(vectors.size());
  std::vector<std::vector<float>> storage(count,
                                          std::vector<float>(map.plane_size + map.final_size));
  std::vector<cell_distances> out(count);
  std::vector<const float*> v(count);
  for (int b = 0; b < count; ++b) {
    out[b] = {storage[b].data(), storage[b].data() + map.plane_size};
    v[b] = vectors[b].data();
  }
  batch_distances(map, v.data(), count, 1, map.size, 1, map.size, out.data());
  // One vector's loop, and the batch's, over a block of cells, into distances that start out
  // as -1: the same distances as the batch's over all cells in the block.
  int middle = (map.size + 1) / 2;
  std::vector<std::vector<float>> blocks(count, std::vector<float>(storage[0].size(), -1));
  std::vector<cell_distances> again(count);
  for (int b = 0; b < count; ++b) again[b] = {blocks[b].data(), blocks[b].data() + map.plane_size};
  batch_distances(map, v.data(), count, middle, map.size, middle, map.size, again.data());
  std::vector<float> one(storage[0].size(), -1);
  cell_distances one_again{one.data(), one.data() + map.plane_size};
  vector_distances(map, v[0], middle, map.size, middle, map.size, one_again);
  std::vector<float> cell(map.length);
  for (int b = 0; b < count; ++b) {
    for (int x = 1; x <= map.size; ++x) {
      for (int y = 1; y <= map.size; ++y) {
        copy_cell(map, x, y, cell.data());
        uint32_t plain = bits(squared_distance(cell.data(), v[b], map.length));
        size_t at = static_cast<size_t>(x - 1) * map.row_stride + y - 1;
        ASSERT_EQ(bits(out[b].cells[at]), plain) << "vector " << b << " cell " << x << "," << y;
        if (x < middle || y < middle) continue;
        ASSERT_EQ(bits(again[b].cells[at]), plain) << "vector " << b << " cell " << x << "," << y;
        if (b == 0) {
          ASSERT_EQ(bits(one[at]), plain) << "cell " << x << "," << y;
        }
      }
    }
    winner w = least_distance(map, out[b]);
    winner plain = find_winner_plain(map, v[b], winner_measure::squared, cell.data());
    ASSERT_EQ(w.found, plain.found);
    EXPECT_EQ(w.x, plain.x);
    EXPECT_EQ(w.y, plain.y);
    EXPECT_EQ(bits(w.distance), bits(plain.distance));
  }
}

void expect_plain_winners(const som_map& map, const float* v) {
  std::vector<float> cell(map.length);
  for (winner_measure measure : {winner_measure::squared, winner_measure::rooted}) {
    winner fast = find_winner(map, v, measure);
    winner plain = find_winner_plain(map, v, measure, cell.data());
    ASSERT_EQ(fast.found, plain.found);
    EXPECT_EQ(fast.x, plain.x);
    EXPECT_EQ(fast.y, plain.y);
    EXPECT_EQ(bits(fast.distance), bits(plain.distance));
  }
}

// Differences d0, d of two components where one fused step goes wrong: the sum after d0,
// s = float(d0 * d0), lies so far below d * d that s + d * d rounds to a double halfway between
// two floats, and the fused step rounds that tie the other way. Built from the float
// midpoint M just above d * d: s lies a few steps of its own beside M - d * d.
struct rounding_case {
  float d0, d;
};

std::vector<rounding_case> double_rounding_cases(int wanted) {
  std::mt19937 random(1);
  std::uniform_real_distribution<float> unit(1, 2);
  std::uniform_int_distribution<int> exponent(-20, 20);
  std::vector<rounding_case> cases;
  while (static_cast<int>(cases.size()) < wanted) {
    float d = std::ldexp(unit(random), exponent(random));
    double q = static_cast<double>(d) * d;
    int top = std::ilogb(q);
    double half_step = std::ldexp(1.0, top - 24);
    double k = std::floor(q / half_step) + 1;
    if (std::fmod(k, 2) == 0) k += 1;
    float below = static_cast<float>(k * half_step - q);  // exact: at most 18 bits
    if (below >= std::ldexp(1.0, top - 29)) continue;
    for (int away = -4; away <= 4; ++away) {
      float s = below;
      for (int i = 0; i < std::abs(away); ++i) s = std::nextafter(s, away > 0 ? 1.0f : 0.0f);
      if (away == 0 || s <= 0 || std::fma(d, d, s) == exact_step(s, d)) continue;
      // A first difference whose square is s.
      float root = static_cast<float>(std::sqrt(static_cast<double>(s)));
      for (int i = 0; i < 4; ++i) root = std::nextafter(root, 0.0f);
      for (int i = 0; i < 9 && exact_step(0, root) != s; ++i) root = std::nextafter(root, 1.0f);
      if (exact_step(0, root) != s) continue;
      cases.push_back({root, d});
      break;
    }
  }
  return cases;
}

}  // namespace

// The lemma of case 2 in winner_search_fused.h: no odd m below 2^24 has a square within
// 2^(g-29) of a positive multiple of 2^g, g >= 29, without lying on it. (m^2 < 2^48 bounds g.)
TEST(FusedGuard, OddSquaresStayAwayFromMidpoints) {
  long near = 0;
  for (uint64_t m = 1; m < (uint64_t{1} << 24); m += 2) {
    uint64_t square = m * m;
    for (int g = 29; g <= 48; ++g) {
      uint64_t step = uint64_t{1} << g;
      uint64_t rest = square & (step - 1);
      uint64_t nearest = rest >= step / 2 ? square + (step - rest) : square - rest;
      uint64_t off = rest >= step / 2 ? step - rest : rest;
      if (nearest >= step && off != 0 && off <= (uint64_t{1} << (g - 29))) ++near;
    }
  }
  EXPECT_EQ(near, 0);
}

// Steps where the unguarded fused step differs from the definition (a known one, and cases
// built so): every distance loop still gives squared_distance, wherever in the chunks between
// two checks the step falls. A guard that flags only jumps of 2^30 or more fails here.
TEST(FusedGuard, DoubleRoundingCasesStayExact) {
  EXPECT_NE(std::fma(0x1.6a0ba6p+0f, 0x1.6a0ba6p+0f, 0x1.41702p-34f),
            exact_step(0x1.41702p-34f, 0x1.6a0ba6p+0f));
  std::vector<rounding_case> cases = double_rounding_cases(24);
  for (const rounding_case& c : cases) {
    float s = exact_step(0, c.d0);
    ASSERT_NE(bits(std::fma(c.d, c.d, s)), bits(exact_step(s, c.d)));
  }
  // Row x carries case (x - 1) % 24 at components p, p + 1 with p = (x - 1) / 24, zero before:
  // every case at every place in a chunk. All cells of a row are alike, so that no other case
  // flags the lanes of a call of the distance loop.
  const int length = 12;
  som_map map = empty_map(24 * 8, 24 * 8, length);
  std::mt19937 random(2);
  std::uniform_real_distribution<float> small(-1e-3f, 1e-3f);
  std::vector<float> tail(length);
  for (float& value : tail) value = small(random);
  for (int x = 1; x <= map.size; ++x) {
    const rounding_case& c = cases[(x - 1) % 24];
    int p = (x - 1) / 24;
    for (int y = 1; y <= map.size; ++y) {
      for (int k = 0; k < length; ++k) {
        cell_value(map, x, y, k) = k < p ? 0 : k == p ? c.d0 : k == p + 1 ? c.d : tail[k];
      }
    }
  }
  std::vector<float> v(length, 0.0f);
  with_every_kernel([&] {
    expect_plain_distances(map, v.data());
    expect_plain_winners(map, v.data());
  });
}

// Random maps of values of mixed magnitudes, of small integers, and of a trained map's cells
// near 0 where the vectors are 0 (where fused steps go wrong now and then); cells that repeat
// others (ties); sizes that fill a chain and a group of chains partly and wholly.
TEST(WinnerSearch, BitIdenticalToThePlainLoop) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  auto mixed = [&](int) {
    std::uniform_real_distribution<float> mantissa(-1, 1);
    std::uniform_int_distribution<int> exponent(-12, 12);
    return std::ldexp(mantissa(random), exponent(random) * 3);
  };
  auto integer = [&](int) { return static_cast<float>(random() % 17); };
  auto near_zero = [&](int k) {
    if (k % 8 == 0) return std::ldexp(mixed(k), -40);
    return k % 8 == 1 ? std::ldexp(mixed(k), -12) : integer(k);
  };
  for (int round = 0; round < 30; ++round) {
    int size = std::uniform_int_distribution<int>(2, 70)(random);
    int length = std::uniform_int_distribution<int>(1, 40)(random);
    som_map map = empty_map(size, size, length);
    int kind = round % 3;
    auto value = [&](int k) {
      return kind == 0 ? mixed(k) : kind == 1 ? integer(k) : near_zero(k);
    };
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        bool repeat = (x > 1 || y > 1) && random() % 4 == 0;
        for (int k = 0; k < length; ++k) {
          cell_value(map, x, y, k) = repeat ? cell_value(map, 1, 1, k) : value(k);
        }
      }
    }
    std::vector<float> v(length);
    for (int k = 0; k < length; ++k) {
      v[k] = random() % 3 == 0 ? cell_value(map, 1, 1, k) : kind == 2 && k % 8 < 2 ? 0 : value(k);
    }
    // A batch of 1 to 4 vectors: v and vectors near it.
    std::vector<std::vector<float>> batch(1 + round % batch_vectors, v);
    for (size_t b = 1; b < batch.size(); ++b) {
      for (float& value : batch[b]) value += static_cast<float>(random() % 3) - 1;
    }
    SCOPED_TRACE(round);
    with_every_kernel([&] {
      expect_plain_distances(map, v.data());
      expect_plain_winners(map, v.data());
      expect_plain_batch(map, batch);
    });
  }
}

// A map that uses only part of its storage: the cells beyond the size in use (here nearer to
// the vector than any cell in use) are never reported.
TEST(WinnerSearch, CellsBeyondTheSizeInUseAreNotSearched) {
  som_map map = empty_map(40, 21, 3);
  for (int x = 1; x <= 40; ++x) {
    for (int y = 1; y <= 40; ++y) {
      for (int k = 0; k < 3; ++k) cell_value(map, x, y, k) = x <= 21 && y <= 21 ? 5.0f : 0.0f;
    }
  }
  cell_value(map, 21, 21, 0) = 4;
  const float v[3] = {0, 0, 0};
  with_every_kernel([&] {
    winner w = find_winner(map, v, winner_measure::squared);
    EXPECT_EQ(w.x, 21);
    EXPECT_EQ(w.y, 21);
    EXPECT_EQ(w.distance, 66.0f);
  });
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
    with_every_kernel([&] {
      winner w = find_winner(map, v, winner_measure::squared);
      EXPECT_TRUE(w.found);
      EXPECT_EQ(w.x, c.x);
      EXPECT_EQ(w.y, c.y);
    });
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
  winner squared = find_winner(map, v, winner_measure::squared);
  winner rooted = find_winner(map, v, winner_measure::rooted);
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
  with_every_kernel([&] {
    EXPECT_FALSE(find_winner(map, v, winner_measure::squared).found);
    EXPECT_FALSE(find_winner(map, v, winner_measure::rooted).found);
  });
}
