#include "mapgen/fast_tree.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "mapgen/spanning_tree.h"
#include "tests/support/random_vectors.h"

namespace {

struct tree_case {
  std::vector<std::vector<float>> values;
  std::vector<const float*> rows;
  std::vector<int> cell_x, cell_y;
  tree_input input() const {
    return tree_input{static_cast<int>(values.size()), static_cast<int>(values[0].size()),
                      rows.data(), cell_x.data(), cell_y.data()};
  }
};

// Vectors on random cells of a map of the given side: a small side makes many shared cells.
tree_case make_case(std::mt19937& random, std::vector<std::vector<float>> values, int side) {
  tree_case c;
  c.values = std::move(values);
  for (const auto& v : c.values) {
    c.rows.push_back(v.data());
    c.cell_x.push_back(static_cast<int>(random() % side) + 1);
    c.cell_y.push_back(static_cast<int>(random() % side) + 1);
  }
  return c;
}

tree_result plain_tree(const tree_case& c) {
  tree_input input = c.input();
  std::vector<float> matrix(static_cast<size_t>(input.count) * input.count);
  std::vector<int> groups(input.count);
  tree_distances(input, matrix.data());
  return spanning_tree(input, matrix.data(), groups.data());
}

void collect_link(void* context, const tree_link& link) {
  static_cast<std::vector<tree_link>*>(context)->push_back(link);
}

// The links found from the pairs that Prim's method keeps, or, with a pair limit of 0, by
// looking at every pair of the merged fragments.
tree_result fast_tree(const tree_case& c, worker_team& team, size_t pair_limit) {
  tree_input input = c.input();
  tree_plan plan = plan_tree(input, team, pair_limit);
  tree_result result;
  write_links(input, plan, team, link_sink{collect_link, &result.links});
  result.complete = plan.complete;
  result.last_merge = plan.last_merge;
  return result;
}

constexpr size_t pair_limits[] = {0, SIZE_MAX};

uint32_t bits(float value) {
  uint32_t b;
  memcpy(&b, &value, sizeof b);
  return b;
}

void expect_same_tree(const tree_result& fast, const tree_result& plain) {
  EXPECT_EQ(fast.complete, plain.complete);
  EXPECT_EQ(bits(fast.last_merge), bits(plain.last_merge));
  ASSERT_EQ(fast.links.size(), plain.links.size());
  for (size_t k = 0; k < fast.links.size(); ++k) {
    ASSERT_EQ(fast.links[k].first, plain.links[k].first) << "link " << k;
    ASSERT_EQ(fast.links[k].second, plain.links[k].second) << "link " << k;
    ASSERT_EQ(bits(fast.links[k].length), bits(plain.links[k].length)) << "link " << k;
  }
}

}  // namespace

// The links, their order and lengths and the last merge, as the repeated global search gives
// them, for every kind of ties and for maps from one shared cell to many cells.
TEST(FastTree, SameLinksAsTheRepeatedSearch) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  worker_team team;
  for (vector_kind kind : all_vector_kinds) {
    for (int round = 0; round < 30; ++round) {
      int count = round == 0 ? 1 : static_cast<int>(random() % 120) + 2;
      int length = static_cast<int>(random() % 5) + 1;
      int side = static_cast<int>(random() % 6) + 1;
      tree_case c = make_case(random, random_vectors(random, kind, count, length), side);
      SCOPED_TRACE(testing::Message() << kind_name(kind) << ", " << count << " vectors of "
                                      << length << ", map side " << side);
      tree_result plain = plain_tree(c);
      for (size_t limit : pair_limits) {
        SCOPED_TRACE(limit);
        expect_same_tree(fast_tree(c, team, limit), plain);
      }
    }
  }
}

// Values whose distances overflow the float range: the merges stop where the plain search
// stops, with the same links before that.
TEST(FastTree, FarApartFragmentsLeaveTheTreeIncomplete) {
  std::mt19937 random(1);
  worker_team team;
  tree_case c = make_case(random, {{0}, {-3e38f}, {1}, {3e38f}, {1}, {-3e38f}}, 3);
  tree_result plain = plain_tree(c);
  EXPECT_FALSE(plain.complete);
  for (size_t limit : pair_limits) expect_same_tree(fast_tree(c, team, limit), plain);
}

// Merges big enough to be shared out over the team, with many links at one distance.
TEST(FastTree, TeamGivesTheSameLinks) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  worker_team alone;
  worker_team team = start_team(4);
  for (vector_kind kind : {vector_kind::binary, vector_kind::real}) {
    std::vector<std::vector<float>> values = random_vectors(random, kind, 700, 3);
    // Two far groups: the last merge joins 350 vectors with 350.
    for (size_t i = 0; i < values.size() / 2; ++i) values[i][0] += 1000;
    tree_case c = make_case(random, values, 4);
    tree_result plain = plain_tree(c);
    for (size_t limit : pair_limits) {
      SCOPED_TRACE(limit);
      tree_result shared = fast_tree(c, team, limit);
      expect_same_tree(shared, fast_tree(c, alone, limit));
      expect_same_tree(shared, plain);
    }
  }
  stop_team(team);
}
