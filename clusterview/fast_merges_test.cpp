#include "clusterview/fast_merges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "clusterview/cluster_matrix.h"
#include "clusterview/dendrogram_geometry.h"
#include "clusterview/difference_matrix.h"
#include "clusterview/merge_clustering.h"
#include "clusterview/test_tables.h"
#include "tests/support/random_vectors.h"

namespace {

uint32_t bits(float value) {
  uint32_t b;
  memcpy(&b, &value, sizeof b);
  return b;
}

std::vector<float*> rows_of(const vector_table& table) {
  std::vector<float*> rows;
  for (int i = 0; i < table.count; ++i) rows.push_back(table.refs[i]->values);
  return rows;
}

// The plain passes over the full matrix, as clusterview ran them before.
clustering_result plain_cluster(const vector_table& table) {
  clustering_storage storage = allocate_matrix(table.count);
  fill_difference_matrix(table, storage.difference_matrix, nullptr);
  return cluster_matrix(storage.difference_matrix, table.count);
}

void expect_same_position(const group_position& fast, const group_position& plain,
                          const std::string& what) {
  EXPECT_EQ(bits(fast.distance), bits(plain.distance)) << what;
  EXPECT_EQ(bits(fast.row), bits(plain.row)) << what;
  EXPECT_EQ(fast.merged, plain.merged) << what;
}

// The lines of the picture on a VGA screen, merge by merge.
std::vector<int> picture_lines(const clustering_result& r, int count) {
  dendrogram_geometry g = make_dendrogram_geometry(8, 639, 479, count, r.largest_merge_distance);
  std::vector<int> coordinates;
  for (const merge_record& m : r.merges) {
    pixel_line lines[3];
    merge_lines(g, m, lines);
    for (const pixel_line& l : lines)
      coordinates.insert(coordinates.end(), {l.from.x, l.from.y, l.to.x, l.to.y});
  }
  return coordinates;
}

void expect_same_clustering(const clustering_result& fast, const clustering_result& plain,
                            int count) {
  ASSERT_EQ(fast.complete, plain.complete);
  EXPECT_EQ(bits(fast.largest_merge_distance), bits(plain.largest_merge_distance));
  EXPECT_EQ(fast.leaf_order, plain.leaf_order);
  ASSERT_EQ(fast.merges.size(), plain.merges.size());
  for (size_t m = 0; m < fast.merges.size(); ++m) {
    const merge_record& f = fast.merges[m];
    const merge_record& p = plain.merges[m];
    std::string what = "merge " + std::to_string(m);
    ASSERT_EQ(bits(f.distance), bits(p.distance)) << what;
    ASSERT_EQ(f.a, p.a) << what;
    ASSERT_EQ(f.b, p.b) << what;
    expect_same_position(f.from_a, p.from_a, what + " group a");
    expect_same_position(f.from_b, p.from_b, what + " group b");
  }
  ASSERT_EQ(fast.group_positions.size(), plain.group_positions.size());
  for (size_t g = 0; g < fast.group_positions.size(); ++g) {
    expect_same_position(fast.group_positions[g], plain.group_positions[g],
                         "group " + std::to_string(g));
  }
  EXPECT_EQ(picture_lines(fast, count), picture_lines(plain, count));
}

// With a pair limit of 0 the partners are searched among the vectors of each U; without a
// limit they come from the forest's trace.
clustering_result fast_of(const vector_table& table, worker_team& team, size_t pair_limit) {
  std::vector<float*> rows = rows_of(table);
  return fast_cluster(rows.data(), table.count, table.length, team, pair_limit);
}

constexpr size_t pair_limits[] = {0, SIZE_MAX};

}  // namespace

// Leaf order, merges, group positions and the lines of the picture as the plain scans give
// them, for every kind of ties and for 1 to a few hundred vectors.
TEST(FastMerges, SameClusteringAsThePlainScans) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  worker_team team;
  for (vector_kind kind : all_vector_kinds) {
    for (int round = 0; round < 40; ++round) {
      int count = round == 0   ? 1
                  : round < 30 ? static_cast<int>(random() % 60) + 2
                               : static_cast<int>(random() % 300) + 2;
      int length = static_cast<int>(random() % 5) + 1;
      vector_table table = make_table(random_vectors(random, kind, count, length));
      SCOPED_TRACE(testing::Message() << kind_name(kind) << ", " << count << " vectors of "
                                      << length << ", round " << round);
      clustering_result plain = plain_cluster(table);
      for (size_t limit : pair_limits) {
        SCOPED_TRACE(limit);
        expect_same_clustering(fast_of(table, team, limit), plain, count);
      }
    }
  }
}

// Levels at which the group of the first entry meets two others at the same distance, each
// through another of its entries: the earlier entry of its run finds its partner first. In
// 0, 1, 3, -2 the run 0, 1 meets -2 through 0 and 3 through 1, all at squared distance 4; the
// others put such runs behind each other, in longer runs and in either order of the tables.
TEST(FastMerges, TheEarlierEntryOfARunFindsItsPartnerFirst) {
  worker_team team;
  const std::vector<std::vector<float>> tables[] = {
      {{0}, {1}, {3}, {-2}},
      {{1}, {0}, {3}, {-2}},
      {{0}, {1}, {-2}, {3}},
      {{0}, {0.5f}, {1}, {3}, {-2}},
      {{0, 0}, {1, 0}, {3, 0}, {-2, 0}, {1, 2}, {0, -2}},
      {{5}, {0}, {1}, {3}, {-2}, {7}, {-4}},
  };
  for (const std::vector<std::vector<float>>& rows : tables) {
    vector_table table = make_table(rows);
    SCOPED_TRACE(order_labels(table));
    clustering_result plain = plain_cluster(table);
    for (size_t limit : pair_limits) {
      SCOPED_TRACE(limit);
      expect_same_clustering(fast_of(table, team, limit), plain, table.count);
    }
  }
}

// Vectors that no chain of finite distances joins: the passes stop at the same merge.
TEST(FastMerges, FarApartVectorsStopTheOrderingPass) {
  worker_team team;
  vector_table table = make_table({0, 3e38f, 1, -3e38f, 2});
  clustering_result plain = plain_cluster(table);
  EXPECT_FALSE(plain.complete);
  for (size_t limit : pair_limits) expect_same_clustering(fast_of(table, team, limit), plain, 5);
}

// The console text of both passes: a dot per vector, a dot per merge, and the dot of the
// search that finds no pair.
TEST(FastMerges, SameDotsAsThePlainPasses) {
  worker_team team;
  for (vector_table table :
       {make_table({0, 10, 1, 3, 8}), make_table({0, 3e38f, 1, -3e38f}), make_table({7})}) {
    clustering_storage storage = allocate_matrix(table.count);
    char* text = nullptr;
    size_t size = 0;
    FILE* progress = open_memstream(&text, &size);
    fill_difference_matrix(table, storage.difference_matrix, progress);
    float largest;
    order_leaves(table.refs, table.count, storage.difference_matrix, storage.order_copy, &largest,
                 progress);
    fclose(progress);
    std::string plain(text, size);
    free(text);

    std::vector<float*> rows = rows_of(table);
    output_file dots;
    dots.stream = open_memstream(&text, &size);
    merge_plan plan = plan_merges(rows.data(), table.count, table.length, team, &dots, 0);
    fast_order_leaves(table.refs, plan, &largest, &dots);
    fclose(dots.stream);
    EXPECT_EQ(std::string(text, size), plain);
    free(text);
  }
}
