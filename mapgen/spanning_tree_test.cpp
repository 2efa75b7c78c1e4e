#include "mapgen/spanning_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The tree of vectors (one value array each) placed on the given cells.
static tree_result build_tree(const std::vector<std::vector<float>>& values,
                              const std::vector<std::pair<int, int>>& cells) {
  int count = static_cast<int>(values.size());
  std::vector<const float*> rows;
  for (const auto& v : values) rows.push_back(v.data());
  std::vector<int> xs, ys;
  for (auto [x, y] : cells) {
    xs.push_back(x);
    ys.push_back(y);
  }
  tree_input input{count, static_cast<int>(values[0].size()), rows.data(), xs.data(), ys.data()};
  std::vector<float> matrix(static_cast<size_t>(count) * count);
  std::vector<int> groups(count);
  tree_distances(input, matrix.data());
  tree_result plain = spanning_tree(input, matrix.data(), groups.data());
  // The program's tree gives the same, from the pairs Prim's method keeps and from every pair.
  for (size_t pair_limit : {size_t{0}, tree_pairs_per_vector * count}) {
    worker_team one_thread;
    tree_plan plan = plan_tree(input, one_thread, pair_limit);
    std::vector<tree_link> links;
    write_links(input, plan, one_thread,
                link_sink{[](void* to, const tree_link& link) {
                            static_cast<std::vector<tree_link>*>(to)->push_back(link);
                          },
                          &links});
    EXPECT_EQ(plan.complete, plain.complete);
    EXPECT_EQ(plan.last_merge, plain.last_merge);
    EXPECT_EQ(links.size(), plain.links.size());
    for (size_t k = 0; k < links.size() && k < plain.links.size(); ++k) {
      EXPECT_EQ(links[k].first, plain.links[k].first) << "link " << k;
      EXPECT_EQ(links[k].second, plain.links[k].second) << "link " << k;
      EXPECT_EQ(links[k].length, plain.links[k].length) << "link " << k;
    }
  }
  return plain;
}

static std::string links_text(const tree_result& tree) {
  std::string text;
  for (const tree_link& link : tree.links) {
    text += std::to_string(link.first) + "-" + std::to_string(link.second) + ":" +
            std::to_string(link.length) + " ";
  }
  return text;
}

// Two pairs of equal vectors one apart: the third merge joins {0, 1} and {2, 3} at distance 1,
// which all four pairs between them share.
TEST(SpanningTree, OneMergeGivesEveryClosestPair) {
  tree_result tree = build_tree({{0}, {0}, {1}, {1}}, {{1, 1}, {2, 1}, {1, 2}, {2, 2}});
  EXPECT_TRUE(tree.complete);
  EXPECT_EQ(links_text(tree),
            "0-1:0.000000 2-3:0.000000 0-2:1.000000 0-3:1.000000 1-2:1.000000 1-3:1.000000 ");
  EXPECT_FLOAT_EQ(tree.last_merge, 1);
}

TEST(SpanningTree, MergeOnSharedCellsGivesNoLink) {
  tree_result tree = build_tree({{0}, {0}, {1}, {1}}, {{1, 1}, {1, 1}, {1, 2}, {2, 1}});
  EXPECT_EQ(links_text(tree), "2-3:0.000000 0-2:1.000000 0-3:1.000000 1-2:1.000000 1-3:1.000000 ");
  tree_result none = build_tree({{0}, {0}, {1}}, {{1, 1}, {1, 1}, {1, 1}});
  EXPECT_TRUE(none.links.empty());
  EXPECT_FLOAT_EQ(none.last_merge, 1);
}

// The first closest pair in (i < j) order names fragment A; links run from A to B.
TEST(SpanningTree, FirstClosestPairDecidesTheDirection) {
  tree_result tree = build_tree({{5}, {0}, {3}}, {{1, 1}, {2, 1}, {3, 1}});
  EXPECT_EQ(links_text(tree), "0-2:2.000000 1-2:3.000000 ");
  EXPECT_FLOAT_EQ(tree.last_merge, 3);
}

TEST(SpanningTree, OneVectorAndOverflow) {
  tree_result single = build_tree({{1, 2}}, {{1, 1}});
  EXPECT_TRUE(single.complete);
  EXPECT_TRUE(single.links.empty());
  EXPECT_EQ(single.last_merge, 0);
  EXPECT_FALSE(build_tree({{-3e38f}, {3e38f}}, {{1, 1}, {2, 1}}).complete);
}
