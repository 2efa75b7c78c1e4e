#include "clusterview/merge_clustering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "clusterview/cluster_matrix.h"
#include "clusterview/difference_matrix.h"
#include "clusterview/test_tables.h"

namespace {

struct prepared {
  vector_table table;
  clustering_storage storage;
};

prepared prepare(vector_table table) {
  prepared p{table, allocate_matrix(table.count)};
  fill_difference_matrix(p.table, p.storage.difference_matrix, nullptr);
  return p;
}

float order(prepared& p) {
  float largest = -1;
  EXPECT_TRUE(order_leaves(p.table.refs, p.table.count, p.storage.difference_matrix,
                           p.storage.order_copy, &largest, nullptr));
  return largest;
}

// Labels are A, B, C ... in file order; one component each unless said otherwise.
TEST(OrderLeaves, ArrangesTheLeavesOfTheTree) {
  struct {
    const char* what;
    vector_table table;
    const char* leaves;
    float largest;
  } cases[] = {
      // A and C closest, then C and D, B far from all: A C B D, then A C D B.
      {"four vectors", make_table({0, 10, 1, 3}), "A C D B", 49},
      // All pairs at distance 2: positions 0 and 1 first, then the third.
      {"three at equal distances", make_table({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), "A B C", 2},
      // A and E closest: B, C, D, which stood between them, follow in their order.
      {"closest far apart", make_table({0, 100, 250, 450, 1}), "A E B C D", 40000},
      // B and D merge first (k = 1): A keeps position 0, C moves behind D, E stays last.
      {"entries before the pair stay", make_table({-1000, 0, 500, 3, 900}), "A B D C E", 1000000},
      // Ties go to the first pair of the scan: A D (at i = 0) before B C.
      {"tie between two pairs", make_table({0, 10, 11, 1}), "A D B C", 81},
      {"identical vectors", make_table({5, 7, 5}), "A C B", 4},
      {"one vector", make_table({3}), "A", 0},
  };
  for (auto& c : cases) {
    prepared p = prepare(c.table);
    EXPECT_EQ(order(p), c.largest) << c.what;
    EXPECT_EQ(order_labels(p.table), c.leaves) << c.what;
  }
}

TEST(OrderLeaves, WritesOneDotPerMerge) {
  prepared p = prepare(make_table({0, 10, 1, 3, 8}));
  char* text = nullptr;
  size_t size = 0;
  FILE* progress = open_memstream(&text, &size);
  float largest;
  order_leaves(p.table.refs, p.table.count, p.storage.difference_matrix, p.storage.order_copy,
               &largest, progress);
  fclose(progress);
  EXPECT_EQ(std::string(text, size), "....\n");
  free(text);
}

TEST(FindClosestGroups, NamesTheGroupOfTheEarlierEntryFirst) {
  prepared p = prepare(make_table({0, 4, 1}));
  vector_entry** e = p.table.refs;
  // Order C B A with groups 7, 7, 2: the closest pair of different groups is C (7) and A (2).
  vector_entry* arranged[] = {e[2], e[1], e[0]};
  e[2]->group = 7, e[1]->group = 7, e[0]->group = 2;
  closest_groups c = find_closest_groups(arranged, 3, p.storage.difference_matrix);
  EXPECT_TRUE(c.found);
  EXPECT_EQ(c.distance, 1);
  EXPECT_EQ(c.a, 7);
  EXPECT_EQ(c.b, 2);
  // One group: no pair.
  e[0]->group = 7;
  EXPECT_FALSE(find_closest_groups(arranged, 3, p.storage.difference_matrix).found);
}

TEST(FindClosestGroups, FindsNoPairAtTheBoundOrBeyond) {
  // 3e38 and -3e38 differ by infinity in float; 1.9e19 squared is 3.61e38; 1.8e19 squared
  // is 3.24e38, just below the bound.
  struct {
    float x, y;
    bool found;
  } cases[] = {{3e38f, -3e38f, false}, {1.9e19f, 0, false}, {1.8e19f, 0, true}};
  for (const auto& c : cases) {
    prepared p = prepare(make_table({c.x, c.y}));
    float largest;
    EXPECT_EQ(order_leaves(p.table.refs, 2, p.storage.difference_matrix, p.storage.order_copy,
                           &largest, nullptr),
              c.found)
        << c.x;
  }
  // Far pairs alone do not stop the search while a closer pair joins the groups.
  // Here A and C are infinitely far apart (2^128 overflows), but B lies between them at
  // 2^126 from each.
  prepared p = prepare(make_table({0, std::ldexp(1.0f, 64), std::ldexp(1.0f, 63)}));
  clustering_result r = cluster_matrix(p.storage.difference_matrix, 3);
  EXPECT_TRUE(r.complete);
  EXPECT_EQ(r.largest_merge_distance, std::ldexp(1.0f, 126));
}

void expect_position(const group_position& actual, float distance, float row, bool merged,
                     const char* what) {
  EXPECT_EQ(actual.distance, distance) << what;
  EXPECT_EQ(actual.row, row) << what;
  EXPECT_EQ(actual.merged, merged) << what;
}

TEST(DisplayMerges, FindsTheMergesAgainOverTheArrangedOrder) {
  prepared p = prepare(make_table({0, 10, 1, 3}));
  clustering_result r = cluster_matrix(p.storage.difference_matrix, 4);
  ASSERT_TRUE(r.complete);
  EXPECT_EQ(r.leaf_order, (std::vector<int>{0, 2, 3, 1}));
  ASSERT_EQ(r.merges.size(), 3u);
  // Rows: A 0, C 1, D 2, B 3. A and C form group 0 at row 0.5; joined with D at row 2 it
  // stands at 1.25; with B at row 3 at 2.125.
  const merge_record& m1 = r.merges[0];
  EXPECT_EQ(m1.distance, 1);
  EXPECT_EQ(m1.a, 0);
  EXPECT_EQ(m1.b, 1);
  expect_position(m1.from_a, 0, 0, false, "A");
  expect_position(m1.from_b, 0, 1, false, "C");
  const merge_record& m2 = r.merges[1];
  EXPECT_EQ(m2.distance, 4);
  EXPECT_EQ(m2.a, 0);
  EXPECT_EQ(m2.b, 2);
  expect_position(m2.from_a, 1, 0.5f, true, "A C");
  expect_position(m2.from_b, 0, 2, false, "D");
  const merge_record& m3 = r.merges[2];
  EXPECT_EQ(m3.distance, 49);
  EXPECT_EQ(m3.a, 0);
  EXPECT_EQ(m3.b, 3);
  expect_position(m3.from_a, 4, 1.25f, true, "A C D");
  expect_position(m3.from_b, 0, 3, false, "B");
  expect_position(r.group_positions[0], 49, 2.125f, true, "all");
}

TEST(DisplayMerges, TiesGoToTheFirstPairOfTheArrangedOrder) {
  struct {
    const char* what;
    vector_table table;
    int pairs[3][2];  // rows of the two groups of each merge
  } cases[] = {
      {"three at equal distances", make_table({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}), {{0, 1}, {0, 2}}},
      // Order A D B C: A D and B C are both at 1; A D, the first in the scan, comes first.
      {"tie between two pairs", make_table({0, 10, 11, 1}), {{0, 1}, {2, 3}, {0, 2}}},
  };
  for (auto& c : cases) {
    prepared p = prepare(c.table);
    clustering_result r = cluster_matrix(p.storage.difference_matrix, c.table.count);
    for (size_t m = 0; m < r.merges.size(); ++m) {
      EXPECT_EQ(r.merges[m].a, c.pairs[m][0]) << c.what << " merge " << m;
      EXPECT_EQ(r.merges[m].b, c.pairs[m][1]) << c.what << " merge " << m;
    }
  }
}

TEST(DisplayMerges, OneVectorHasNoMerge) {
  prepared p = prepare(make_table({3}));
  clustering_result r = cluster_matrix(p.storage.difference_matrix, 1);
  EXPECT_TRUE(r.complete);
  EXPECT_TRUE(r.merges.empty());
  expect_position(r.group_positions[0], 0, 0, false, "leaf");
}

}  // namespace
