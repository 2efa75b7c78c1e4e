#include "mapgen/batch_winners.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "mapgen/training.h"
#include "tests/support/random_vectors.h"

namespace {

uint32_t bits(float value) {
  uint32_t b;
  memcpy(&b, &value, sizeof b);
  return b;
}

// Values around `middle`, at most `spread` away: the bound's rounding of the moved values
// counts most where the values lie far from 0 and close together, its absolute part where the
// squares fall below a float's normal range, and distances overflow a float with huge values.
struct value_scale {
  const char* name;
  float middle, spread;
};

const value_scale scales[] = {
    {"around 0", 0, 10},
    {"around 1000, close together", 1000, 1e-3f},
    {"tiny", 0, 1e-22f},
    {"huge", 0, 3e18f},
};

// A batch of vectors for the map: random ones, copies of cells (at distance 0 from them) and
// copies of each other, so that winners tie and the neighbourhoods of a batch overlap.
std::vector<std::vector<float>> batch_for(std::mt19937& random, const som_map& map,
                                          const value_scale& scale) {
  std::uniform_real_distribution<float> value(scale.middle - scale.spread,
                                              scale.middle + scale.spread);
  std::uniform_int_distribution<int> cell(1, map.size);
  std::vector<std::vector<float>> batch(most_batch_vectors, std::vector<float>(map.length));
  for (int b = 0; b < most_batch_vectors; ++b) {
    switch (random() % 3) {
      case 0:
        for (float& v : batch[b]) v = value(random);
        break;
      case 1:
        copy_cell(map, cell(random), cell(random), batch[b].data());
        break;
      default:
        batch[b] = batch[random() % (b + 1)];
        if (b == 0) copy_cell(map, 1, 1, batch[b].data());
    }
  }
  return batch;
}

// One batch: the winners from the distances at its start, against the plain search after
// each update made in the map; then the map with the batch's updates made in order, as the
// plain epoch leaves it.
void expect_plain_batch(const som_map& map, const std::vector<std::vector<float>>& batch, float a) {
  int count = static_cast<int>(batch.size());
  size_t floats = map.plane_size + map.final_size;
  std::vector<float> storage(floats * count);
  std::vector<cell_distances> d(count);
  std::vector<const float*> v(count);
  for (int b = 0; b < count; ++b) {
    d[b] = {storage.data() + b * floats, storage.data() + b * floats + map.plane_size};
    v[b] = batch[b].data();
  }
  for (int b = 0; b < count; b += batch_vectors) {
    batch_distances(map, v.data() + b, std::min(batch_vectors, count - b), 1, map.size, 1, map.size,
                    &d[b]);
  }
  som_map plain = map;
  std::vector<float> plain_values(map.values, map.values + map.plane_size * map.length);
  plain.values = plain_values.data();
  std::vector<float> cell(map.length);
  batch_room room;
  make_batch_room(room, map);
  batch_state s;
  start_batch(s, map, a, room);
  for (int b = 0; b < count; ++b) {
    winner expected = find_winner_plain(plain, v[b], winner_measure::squared, cell.data());
    winner w = next_batch_winner(s, d[b], v[b]);
    ASSERT_EQ(w.found, expected.found) << "vector " << b;
    if (!w.found) break;
    ASSERT_EQ(w.x, expected.x) << "vector " << b;
    ASSERT_EQ(w.y, expected.y) << "vector " << b;
    ASSERT_EQ(bits(w.distance), bits(expected.distance)) << "vector " << b;
    note_batch_update(s, d[b], w, v[b]);
    update_neighbourhood(plain, w.x, w.y, v[b], a);
  }
  end_batch(s);
  som_map updated = map;
  std::vector<float> updated_values(map.values, map.values + map.plane_size * map.length);
  updated.values = updated_values.data();
  for (int u = 0; u < s.update_count; ++u) {
    update_neighbourhood(updated, s.updates[u].x, s.updates[u].y, s.updates[u].v, a);
  }
  EXPECT_EQ(updated_values, plain_values);
  free_batch_room(room);
}

TEST(BatchWinners, SameAsOneSearchAfterAnother) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  for (const value_scale& scale : scales) {
    SCOPED_TRACE(scale.name);
    for (int size : {3, 12, 40}) {
      for (int length : {2, 17}) {
        random_generator start_random;
        som_map map = create_map(size, size, length, value_bounds{0, 0}, start_random);
        std::uniform_real_distribution<float> value(scale.middle - scale.spread,
                                                    scale.middle + scale.spread);
        for (int x = 1; x <= size; ++x) {
          for (int y = 1; y <= size; ++y) {
            for (int k = 0; k < length; ++k) cell_value(map, x, y, k) = value(random);
          }
        }
        for (float a : {0.99f, 0.3f, 0.05f}) {
          SCOPED_TRACE(testing::Message()
                       << size << " x " << size << ", " << length << " values, rate " << a);
          expect_plain_batch(map, batch_for(random, map, scale), a);
        }
        free(map.values);
      }
    }
  }
}

// A map of size x size cells of length values, every cell far (at 100 in each component) from
// the vectors of the batches below but for the ones that they set.
som_map far_map(int size, int length) {
  random_generator start_random;
  som_map map = create_map(size, size, length, value_bounds{0, 0}, start_random);
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      for (int k = 0; k < length; ++k) cell_value(map, x, y, k) = 100;
    }
  }
  return map;
}

// A cell moved twice within a batch, each time towards the last vector: at rate 0.3, vector 1
// moves cell (1, 1) from 0 to 0.3 and vector 0.5 on to 0.36, so that vector 3 finds it at 2.64,
// nearer than the still cell at 5.7 (2.7 away). Its distance at the start, 3, lies within its
// two moves and 2.7 (0.3 * 1 + 0.3 * (0.5 + 0.3) + 2.7 = 3.24) but beyond the second move alone
// and 2.7 (2.94): a bound that forgot the first move would pass the cell over.
TEST(BatchWinners, ACellMovedTwiceKeepsBothMovesInItsReach) {
  som_map map = far_map(5, 1);
  cell_value(map, 1, 1, 0) = 0;
  cell_value(map, 5, 5, 0) = 5.7f;
  expect_plain_batch(map, {{1}, {0.5f}, {3}}, 0.3f);
  free(map.values);
}

// Vectors that meet a moved cell and a still one at the same distance but for the last bits:
// vector v1 lies on the way from cell C to the origin and moves C straight towards it; the still
// cell U holds the moved C's values in another order, so that the origin, the last vector, lies
// equally far from both, and the two sums round apart in their last bits. Whether C wins turns
// on the rounding that the bound's gamma term allows for: C's distance at the start may lie that
// little above the bound's other terms.
TEST(BatchWinners, TiesInTheLastBitsBetweenAMovedCellAndAStillOne) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> component(1, 2), rate(0.05f, 0.5f), share(0.02f, 0.1f);
  const int length = 20;
  for (int round = 0; round < 400; ++round) {
    som_map map = far_map(5, length);
    std::vector<float> c(length), v1(length), moved(length);
    for (float& value : c) value = component(random);
    float a = rate(random), lambda = share(random);
    for (int k = 0; k < length; ++k) {
      v1[k] = c[k] * (1 - lambda);
      moved[k] = static_cast<float>(moved_toward(static_cast<double>(c[k]), v1[k], a, 1, 1.0));
    }
    std::rotate(moved.begin(), moved.begin() + 1 + round % (length - 1), moved.end());
    for (int k = 0; k < length; ++k) {
      cell_value(map, 1, 1, k) = c[k];
      cell_value(map, 5, 5, k) = moved[k];
    }
    SCOPED_TRACE(testing::Message() << "round " << round << ", rate " << a);
    expect_plain_batch(map, {v1, std::vector<float>(length, 0)}, a);
    free(map.values);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
