#include "mapview/map_geometry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

TEST(MapGeometry, FitsTheMapToTheScreen) {
  struct {
    int size, max_x, max_y;
    int cell, x0, y0;
  } cases[] = {
      {10, 639, 479, 45, 94, 465},   // VGA
      {10, 639, 349, 32, 159, 335},  // EGA
      {2, 639, 479, 237, 82, 477},
      {159, 639, 479, 1, 240, 319},  // the largest map with a pixel per cell
  };
  for (const auto& c : cases) {
    map_geometry map = fit_map(c.size, c.max_x, c.max_y);
    EXPECT_EQ(map.size, c.size);
    EXPECT_EQ(map.cell, c.cell) << c.size;
    EXPECT_EQ(map.x0, c.x0) << c.size;
    EXPECT_EQ(map.y0, c.y0) << c.size;
  }
  EXPECT_LT(fit_map(160, 639, 479).cell, 1);
  EXPECT_LT(fit_map(2000000000, 639, 479).cell, 1);
}

TEST(MapGeometry, CellPointsAreCellCentresCutTowardsZero) {
  map_geometry map = fit_map(10, 639, 479);
  EXPECT_EQ(cell_point(map, 1, 1).x, 116);  // 94 + 22.5
  EXPECT_EQ(cell_point(map, 1, 1).y, 442);  // 465 - 22.5
  EXPECT_EQ(cell_point(map, 10, 10).x, 521);
  EXPECT_EQ(cell_point(map, 10, 10).y, 37);
  EXPECT_EQ(cell_point(map, 1.5, 2.25).x, 139);  // between cells: 94 + 45
  EXPECT_EQ(cell_point(map, 1.5, 2.25).y, 386);  // 465 - 78.75
  // Far outside the screen the coordinates stay in the library's 16-bit range.
  EXPECT_EQ(cell_point(map, 1e30, -1e30).x, 32767);
  EXPECT_EQ(cell_point(map, 1e30, -1e30).y, 32767);
  EXPECT_EQ(screen_coordinate(-1e30), -32768);
  EXPECT_EQ(screen_coordinate(-2.9), -2);
}

TEST(MapGeometry, BorderColourGrowsWithTheDifference) {
  struct {
    float value, largest;
    int colour;
  } cases[] = {
      {22.0f, 22.0f, 15}, {15.5f, 22.0f, 15}, {14.5f, 22.0f, 14}, {7.9f, 22.0f, 7},
      {1.1f, 22.0f, 1},   {0.9f, 22.0f, 0},   {0.0f, 22.0f, 0},   {0.5f, 1.0f, 11},
      {0.0f, 0.0f, 0},  // no difference anywhere: every border in the background colour
      {-3.0f, 1.0f, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(border_colour(c.value, c.largest), c.colour) << c.value << " / " << c.largest;
  }
}

TEST(MapGeometry, LinkColourFromShortestToLongest) {
  EXPECT_EQ(link_colour(1.0f, 1.0f, 21.0f), 15);
  EXPECT_EQ(link_colour(21.0f, 1.0f, 21.0f), 5);
  EXPECT_EQ(link_colour(11.0f, 1.0f, 21.0f), 10);  // 10.5 cut
  EXPECT_EQ(link_colour(13.0f, 1.0f, 21.0f), 9);   // 9.5 cut
  EXPECT_EQ(link_colour(4.0f, 4.0f, 4.0f), 7);
}

TEST(MapGeometry, StraightLinksJoinNeighbouringRowsOrColumns) {
  EXPECT_FALSE(is_straight_link(2, 3, 2, 5));
  EXPECT_TRUE(is_straight_link(2, 3, 3, 9));
  EXPECT_TRUE(is_straight_link(2, 3, 5, 4));
  EXPECT_TRUE(is_straight_link(3, 3, 2, 3));
  EXPECT_FALSE(is_straight_link(1, 1, 3, 3));
  EXPECT_FALSE(is_straight_link(5, 1, 1, 1));
}

TEST(MapGeometry, ArcBetweenTwoCellsOfOneColumn) {
  // Centre offset (67 - 90, (112 + 202) / 2) = (-23, 157), radius sqrt(90^2 + 45^2).
  map_geometry map = fit_map(10, 639, 479);
  for (auto [x1, y1, x2, y2] : {std::array{2, 3, 2, 5}, std::array{2, 5, 2, 3}}) {
    arc_shape shape = link_arc(map, x1, y1, x2, y2);
    EXPECT_EQ(shape.x, 71);
    EXPECT_EQ(shape.y, 308);
    EXPECT_EQ(shape.start_angle, -26);
    EXPECT_EQ(shape.end_angle, 26);
    EXPECT_EQ(shape.radius, 100);
  }
}

// The point of the circle at an angle, on the screen (y downward).
screen_point on_circle(const arc_shape& shape, double degrees) {
  double a = degrees * std::numbers::pi / 180.0;
  return {static_cast<int>(std::lround(shape.x + shape.radius * std::cos(a))),
          static_cast<int>(std::lround(shape.y - shape.radius * std::sin(a)))};
}

TEST(MapGeometry, ArcsRunCounterClockwiseFromEndToEndAndBulgeRight) {
  map_geometry map = fit_map(10, 639, 479);
  struct {
    int x1, y1, x2, y2;
  } cases[] = {
      {1, 1, 4, 1}, {1, 10, 3, 1}, {1, 1, 10, 10}, {5, 9, 5, 1}, {1, 1, 3, 3}, {8, 2, 1, 10},
  };
  for (const auto& c : cases) {
    arc_shape shape = link_arc(map, c.x1, c.y1, c.x2, c.y2);
    // Ordered ends: the one with the smaller X (then the smaller Y) comes first.
    bool swapped = c.x1 > c.x2 || (c.x1 == c.x2 && c.y1 > c.y2);
    screen_point first = cell_point(map, swapped ? c.x2 : c.x1, swapped ? c.y2 : c.y1);
    screen_point second = cell_point(map, swapped ? c.x1 : c.x2, swapped ? c.y1 : c.y2);
    int sweep = ((shape.end_angle - shape.start_angle) % 360 + 360) % 360;
    EXPECT_NEAR(sweep, 53, 2) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    // Both ends lie on the arc, within the cuts to whole pixels and degrees.
    double slack = 3 + shape.radius * std::numbers::pi / 180.0;
    for (auto [end, angle] : {std::pair{first, shape.start_angle}, {second, shape.end_angle}}) {
      screen_point p = on_circle(shape, angle);
      EXPECT_LE(std::hypot(p.x - end.x, p.y - end.y), slack) << c.x1 << "," << c.y1;
    }
    // The middle of the arc lies to the right of the chord from the first to the second end,
    // which on the screen (y downward) makes the cross product positive.
    screen_point middle = on_circle(shape, shape.start_angle + sweep / 2.0);
    long cross = static_cast<long>(second.x - first.x) * (middle.y - first.y) -
                 static_cast<long>(second.y - first.y) * (middle.x - first.x);
    EXPECT_GT(cross, 0) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
  }
}

}  // namespace
