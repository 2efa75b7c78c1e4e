#include "clusterview/dendrogram_geometry.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "clusterview/test_tables.h"
#include "common/allocation.h"

namespace {

struct expected_line {
  int x1, y1, x2, y2;
};

void expect_lines(const dendrogram_geometry& g, const merge_record& merge,
                  const expected_line (&expected)[3]) {
  pixel_line lines[3];
  merge_lines(g, merge, lines);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(lines[i].from.x, expected[i].x1) << "line " << i;
    EXPECT_EQ(lines[i].from.y, expected[i].y1) << "line " << i;
    EXPECT_EQ(lines[i].to.x, expected[i].x2) << "line " << i;
    EXPECT_EQ(lines[i].to.y, expected[i].y2) << "line " << i;
  }
}

// The four-vector tree (merges at 1, 4 and 49) with labels of 5 characters on 640 by 480:
// W = 44, S = 595 / 49 = 12.142858 as a float, H = 479 / 10 = 47, rows at 23, 70, 117, 164.
TEST(DendrogramGeometry, PlacesLabelsBranchesAndJoints) {
  dendrogram_geometry g = make_dendrogram_geometry(40, 639, 479, 4, 49);
  EXPECT_EQ(g.label_width, 44);
  EXPECT_EQ(g.row_height, 47);
  EXPECT_EQ(g.half_row, 23.5f);
  int label_y[] = {23, 70, 117, 164};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(label_point(g, i).x, 40);
    EXPECT_EQ(label_point(g, i).y, label_y[i]);
  }
  // Two leaves joined at 1: x = 56.14.
  expect_lines(g, {1, 0, 1, {0, 0, false}, {0, 1, false}},
               {{44, 23, 56, 23}, {56, 23, 56, 70}, {56, 70, 44, 70}});
  // That group (row 0.5, y 47) with the leaf at row 2, at 4: x = 92.57.
  expect_lines(g, {4, 0, 2, {1, 0.5f, true}, {0, 2, false}},
               {{56, 47, 92, 47}, {92, 47, 92, 117}, {92, 117, 44, 117}});
  // The last merge at the right edge; its group at row 1.25 lies at y = 82.25.
  expect_lines(g, {49, 0, 3, {4, 1.25f, true}, {0, 3, false}},
               {{92, 82, 639, 82}, {639, 82, 639, 164}, {639, 164, 44, 164}});
}

TEST(DendrogramGeometry, RowHeight) {
  struct {
    int count, max_y;
    float row_height;
  } cases[] = {{1, 479, 47}, {10, 349, 34}, {11, 479, 43}, {480, 479, 0}, {10000, 479, 0}};
  for (const auto& c : cases) {
    dendrogram_geometry g = make_dendrogram_geometry(8, 639, c.max_y, c.count, 1);
    EXPECT_EQ(g.row_height, c.row_height) << c.count;
    if (c.row_height == 0) {
      EXPECT_EQ(label_point(g, c.count - 1).y, 0);
    }
  }
}

// Without any merge distance above 0 there is no scale: every joint stands at the right edge,
// and every branch of a leaf runs there from the label column.
TEST(DendrogramGeometry, AllDistancesZeroPutsTheJointsAtTheRightEdge) {
  dendrogram_geometry g = make_dendrogram_geometry(8, 639, 479, 3, 0);
  EXPECT_TRUE(g.flat);
  expect_lines(g, {0, 0, 1, {0, 0, false}, {0, 1, false}},
               {{12, 23, 639, 23}, {639, 23, 639, 70}, {639, 70, 12, 70}});
  expect_lines(g, {0, 0, 2, {0, 0.5f, true}, {0, 2, false}},
               {{639, 47, 639, 47}, {639, 47, 639, 117}, {639, 117, 12, 117}});
}

// A largest distance of 1e-44 makes the scale 6.3e46, beyond the float range: the joints
// still fall on the screen.
TEST(DendrogramGeometry, TinyDistancesKeepAFiniteScale) {
  float tiny = 1e-44f;
  dendrogram_geometry g = make_dendrogram_geometry(0, 639, 479, 3, tiny);
  pixel_line lines[3];
  merge_lines(g, {tiny, 0, 2, {tiny / 2, 0.5f, true}, {0, 2, false}}, lines);
  EXPECT_EQ(lines[1].from.x, 639);
  EXPECT_GT(lines[0].from.x, 4);
  EXPECT_LT(lines[0].from.x, 639);
}

// A label column as wide as textwidth can say (INT_MAX, for 2^28 characters or more) rounds
// to 2^31 as a float: the leaves' branches then start at the end of the int range, and the
// joint of the largest distance still stands at the right edge (640 after the float rounding).
TEST(DendrogramGeometry, LabelColumnPastTheIntRange) {
  dendrogram_geometry g = make_dendrogram_geometry(INT_MAX, 639, 479, 2, 1);
  EXPECT_EQ(label_point(g, 0).x, INT_MAX - 3);
  expect_lines(g, {1, 0, 1, {0, 0, false}, {0, 1, false}},
               {{INT_MAX, 23, 640, 23}, {640, 23, 640, 70}, {640, 70, INT_MAX, 70}});
}

TEST(DendrogramGeometry, LongestLabel) {
  vector_table table = make_table({1, 2, 3});
  free(table.refs[1]->label);
  table.refs[1]->label = checked_strdup("longest");
  EXPECT_EQ(longest_label_length(table), 7);
  free(table.refs[2]->label);
  table.refs[2]->label = checked_strdup("\xC3\xA9l\xC3\xA9phant");  // UTF-8: 8 characters
  EXPECT_EQ(longest_label_length(table), 8);
  free(table.refs[2]->label);
  table.refs[2]->label = checked_strdup("\xE9l\xE9phant!");  // Latin-1: 9 characters
  EXPECT_EQ(longest_label_length(table), 9);
}

}  // namespace
