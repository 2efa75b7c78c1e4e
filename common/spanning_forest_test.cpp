/*
 * Checks the distance loops and the forest against plain references: squared_distance for the
 * block kernels, and Kruskal over all sorted pairs for Prim. Random tests put their seed into the
 * failure trace, so a failing input can be identified. The helpers prim and kruskal take the same
 * vectors and return edges in the same ascending order, which lets expect_same_edges compare them
 * index by index.
 */
#include "common/spanning_forest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "common/vector_block.h"
#include "common/vector_block_kernels.h"
#include "common/vector_file.h"
#include "tests/support/random_vectors.h"

namespace {

// Comparing representations is stricter than ==: it tells 0.0f from -0.0f, and a NaN matches a NaN
// of the same bits.
uint32_t bits(float value) {
  uint32_t b;
  memcpy(&b, &value, sizeof b);
  return b;
}

// The pointers borrow the inner vectors' storage, so the argument must outlive the result and must
// not be resized meanwhile.
std::vector<const float*> rows_of(const std::vector<std::vector<float>>& vectors) {
  std::vector<const float*> rows;
  for (const auto& v : vectors) rows.push_back(v.data());
  return rows;
}

// The root is taken of the already rounded float sum, in the same order as in update_part;
// otherwise the bits could differ.
float measured(const float* a, const float* b, int length, edge_measure measure) {
  float squared = squared_distance(a, b, length);
  return measure == edge_measure::rooted ? rooted_distance(squared) : squared;
}

// Kruskal's method over all pairs sorted by (distance, lower, higher).
std::vector<forest_edge> kruskal(const std::vector<std::vector<float>>& vectors,
                                 edge_measure measure) {
  int n = static_cast<int>(vectors.size());
  int length = static_cast<int>(vectors[0].size());
  std::vector<forest_edge> pairs;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      float d = measured(vectors[i].data(), vectors[j].data(), length, measure);
      // Strictly less, as in update_part: a distance of exactly no_edge_distance, or an overflow
      // to infinity, is no edge.
      if (d < no_edge_distance) pairs.push_back({d, i, j});
    }
  }
  std::sort(pairs.begin(), pairs.end(), edge_before);
  std::vector<int> parent(n);
  std::iota(parent.begin(), parent.end(), 0);
  // Each step points v at its grandparent, which shortens later searches. With the chain 0, 1, 2,
  // 3 and root 3, a search from 0 sets parent[0] to 2, moves to 2 and then reaches 3.
  auto find = [&](int v) {
    while (parent[v] != v) v = parent[v] = parent[parent[v]];
    return v;
  };
  std::vector<forest_edge> forest;
  for (const forest_edge& e : pairs) {
    int a = find(e.lower), b = find(e.higher);
    // Both ends already hang together through smaller edges, so this one would close a cycle.
    if (a == b) continue;
    parent[a] = b;
    forest.push_back(e);
  }
  return forest;
}

std::vector<forest_edge> prim(const std::vector<std::vector<float>>& vectors, edge_measure measure,
                              worker_team& team, const output_file* progress = nullptr) {
  std::vector<const float*> rows = rows_of(vectors);
  // One entry more than the count - 1 edges that can be found; the surplus is cut off by the
  // resize below.
  std::vector<forest_edge> edges(vectors.size());
  int found =
      spanning_forest(rows.data(), static_cast<int>(vectors.size()),
                      static_cast<int>(vectors[0].size()), measure, team, edges.data(), progress);
  edges.resize(found);
  return edges;
}

// A failed ASSERT leaves only this function, so the calling test goes on and still reaches its
// cleanup. The size check comes first because the loop indexes both lists by the length of fast.
void expect_same_edges(const std::vector<forest_edge>& fast,
                       const std::vector<forest_edge>& plain) {
  ASSERT_EQ(fast.size(), plain.size());
  for (size_t e = 0; e < fast.size(); ++e) {
    ASSERT_EQ(bits(fast[e].distance), bits(plain[e].distance)) << "edge " << e;
    ASSERT_EQ(fast[e].lower, plain[e].lower) << "edge " << e;
    ASSERT_EQ(fast[e].higher, plain[e].higher) << "edge " << e;
  }
}

}  // namespace

// Block distances against squared_distance, for values of mixed magnitudes and every count
// around the width of one run of lanes.
TEST(VectorBlock, DistancesBitIdenticalToTheScalarSum) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 12);
  for (int round = 0; round < 30; ++round) {
    int count = static_cast<int>(random() % 100) + 1;
    int length = static_cast<int>(random() % 30) + 1;
    std::vector<std::vector<float>> vectors(count, std::vector<float>(length));
    for (auto& v : vectors) {
      // The scales run from 2^-36 to 2^36: the squares stay finite, but sums round, so a different
      // order of additions would show.
      for (float& x : v) x = std::ldexp(mantissa(random), exponent(random) * 3);
    }
    vector_block block = make_vector_block(count, length);
    for (int s = 0; s < count; ++s) set_block_vector(block, s, vectors[s].data());
    std::vector<float> out(block.stride);
    // Between 0 and count - 1, so the range is never empty, and it need not start at a multiple of
    // block_lanes.
    int first = static_cast<int>(random() % count);
    block_distances(block, vectors[0].data(), first, count, out.data());
    for (int s = first; s < count; ++s) {
      ASSERT_EQ(bits(out[s]), bits(squared_distance(vectors[s].data(), vectors[0].data(), length)))
          << "slot " << s << " of " << count << ", round " << round;
    }
    free_vector_block(block);
  }
}

struct block_kernel {
  const char* name;
  void (*runs)(const float*, size_t, int, const float*, int, float*);
  // False when the processor lacks the instructions; calling runs would then end in an illegal
  // instruction.
  bool here;
};

// Every loop that this processor runs, whichever block_distances would pick.
std::vector<block_kernel> block_kernels() {
  std::vector<block_kernel> kernels{{"portable", block_runs_portable, true}};
#if defined(__x86_64__)
  __builtin_cpu_init();
  kernels.push_back({"avx2", block_runs_avx2, __builtin_cpu_supports("avx2") != 0});
  kernels.push_back({"avx512", block_runs_avx512, __builtin_cpu_supports("avx512f") != 0});
#endif
  return kernels;
}

// Each loop against squared_distance over one to five runs (the AVX-512 loop takes two at a
// time), for values of mixed magnitudes, whose sums round at every step, and for values from a
// few small numbers, where many distances tie.
TEST(VectorBlock, EveryLoopBitIdenticalToTheScalarSum) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> mantissa(-1, 1);
  std::uniform_int_distribution<int> exponent(-12, 12);
  // Differences of these are multiples of 0.5 and their squares are exact in float, so equal
  // distances tie exactly.
  const float few[] = {0, 1, -1, 0.5f, 3};
  for (const block_kernel& kernel : block_kernels()) {
    if (!kernel.here) {
      printf("the %s loop does not run on this processor: not checked\n", kernel.name);
      continue;
    }
    SCOPED_TRACE(kernel.name);
    for (int round = 0; round < 40; ++round) {
      // The kind of values alternates while the number of runs cycles through 1 to 5, so the 40
      // rounds meet each combination four times.
      bool ties = round % 2 == 1;
      int runs = round % 5 + 1;
      int count = runs * block_lanes;
      int length = static_cast<int>(random() % 30) + 1;
      // The extra last vector is the one measured against; it never enters the block.
      std::vector<std::vector<float>> vectors(count + 1, std::vector<float>(length));
      for (auto& v : vectors) {
        for (float& x : v) {
          x = ties ? few[random() % 5] : std::ldexp(mantissa(random), exponent(random) * 3);
        }
      }
      vector_block block = make_vector_block(count, length);
      for (int s = 0; s < count; ++s) set_block_vector(block, s, vectors[s].data());
      std::vector<float> out(count);
      const float* v = vectors[count].data();
      kernel.runs(block.values, block.stride, length, v, runs, out.data());
      for (int s = 0; s < count; ++s) {
        ASSERT_EQ(bits(out[s]), bits(squared_distance(vectors[s].data(), v, length)))
            << "slot " << s << " of " << count << ", round " << round;
      }
      free_vector_block(block);
    }
  }
}

// Prim's forest against Kruskal's over all sorted pairs, both measures, every kind of ties.
TEST(SpanningForest, SameEdgesAsKruskal) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  worker_team team;
  for (vector_kind kind : all_vector_kinds) {
    for (int round = 0; round < 40; ++round) {
      // At most 90 vectors is far below slots_per_part, so each step here runs as a single part.
      int count = static_cast<int>(random() % 90) + 1;
      int length = static_cast<int>(random() % 6) + 1;
      auto vectors = random_vectors(random, kind, count, length);
      for (edge_measure measure : {edge_measure::squared, edge_measure::rooted}) {
        SCOPED_TRACE(testing::Message()
                     << kind_name(kind) << ", " << count << " vectors, round " << round);
        expect_same_edges(prim(vectors, measure, team), kruskal(vectors, measure));
      }
    }
  }
}

// Pairs at 3.37e38 or more are no edges: the forest holds one tree per far-apart part.
TEST(SpanningForest, FarApartPartsGiveSeveralTrees) {
  worker_team team;
  // 2e19 squared is about 4e38, past the limit. The vectors 0, 1 and 3 give two edges and the two
  // equal vectors one of distance 0, three in all.
  std::vector<std::vector<float>> vectors = {{0}, {-2e19f}, {1}, {-2e19f}, {3}};
  std::vector<forest_edge> edges = prim(vectors, edge_measure::squared, team);
  expect_same_edges(edges, kruskal(vectors, edge_measure::squared));
  EXPECT_EQ(edges.size(), 3u);
  EXPECT_EQ(prim({{1, 2}}, edge_measure::rooted, team).size(), 0u);
}

TEST(SpanningForest, OneDotPerVector) {
  worker_team team;
  char* text = nullptr;
  size_t size = 0;
  output_file progress;
  progress.stream = open_memstream(&text, &size);
  // The two huge values are too far from everything and start trees of their own; such a start
  // must write its dot too.
  prim({{0}, {4}, {1}, {-3e38f}, {3e38f}}, edge_measure::squared, team, &progress);
  // The memory stream sets text and size only on a flush or close, so this must come before text
  // is read. The buffer then belongs to the test.
  fclose(progress.stream);
  EXPECT_STREQ(text, ".....");
  free(text);
}

// Enough vectors for the steps to be shared out: every team size gives the same forest.
TEST(SpanningForest, TeamSizeDoesNotChangeTheForest) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  worker_team alone;
  worker_team team = start_team(4);
  for (vector_kind kind : {vector_kind::real, vector_kind::binary}) {
    // At first 6500 / 512 allows 12 parts, so the team's members set the number; below 1024
    // remaining slots a step is one part again. One run thus covers both ways.
    auto vectors = random_vectors(random, kind, 6500, 5);
    for (edge_measure measure : {edge_measure::squared, edge_measure::rooted}) {
      SCOPED_TRACE(kind_name(kind));
      expect_same_edges(prim(vectors, measure, team), prim(vectors, measure, alone));
    }
  }
  stop_team(team);
}
