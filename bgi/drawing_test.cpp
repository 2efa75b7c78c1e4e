#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bgi/bgi_fixture.h"
#include "bgi/graphics.h"

using pixels = std::vector<std::pair<int, int>>;
using DrawingTest = BgiTest;

TEST_F(DrawingTest, LinesIncludeBothEndPointsInEveryDirection) {
  struct {
    int x1, y1, x2, y2;
    pixels expected;
  } cases[] = {
      {10, 5, 13, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
      {13, 5, 10, 5, {{10, 5}, {11, 5}, {12, 5}, {13, 5}}},
      {7, 2, 7, 4, {{7, 2}, {7, 3}, {7, 4}}},
      {1, 1, 3, 3, {{1, 1}, {2, 2}, {3, 3}}},
      {3, 1, 1, 3, {{3, 1}, {2, 2}, {1, 3}}},
      {0, 0, 6, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {9, 9, 9, 9, {{9, 9}}},
  };
  for (const auto& c : cases) {
    open_screen("");
    line(c.x1, c.y1, c.x2, c.y2);
    EXPECT_EQ(lit_pixels(), c.expected) << c.x1 << "," << c.y1 << " to " << c.x2 << "," << c.y2;
  }
}

TEST_F(DrawingTest, LinesAreClippedAtTheScreenEdges) {
  line(-5, 0, 2, 0);
  line(637, 479, 645, 479);
  EXPECT_EQ(lit_pixels(), (pixels{{0, 0}, {1, 0}, {2, 0}, {637, 479}, {638, 479}, {639, 479}}));
}

TEST_F(DrawingTest, ThickLinesAreThreePixelsAcrossTheirMainDirection) {
  setlinestyle(SOLID_LINE, 0xFFFF, THICK_WIDTH);
  line(10, 20, 12, 20);
  EXPECT_EQ(lit_pixels(), (pixels{{10, 19},
                                  {11, 19},
                                  {12, 19},
                                  {10, 20},
                                  {11, 20},
                                  {12, 20},
                                  {10, 21},
                                  {11, 21},
                                  {12, 21}}));
  open_screen("");
  setlinestyle(SOLID_LINE, 0xFFFF, THICK_WIDTH);
  line(30, 5, 30, 6);
  EXPECT_EQ(lit_pixels(), (pixels{{29, 5}, {30, 5}, {31, 5}, {29, 6}, {30, 6}, {31, 6}}));
}

TEST_F(DrawingTest, DottedLinesRepeatTwoOnTwoOffFromTheirStart) {
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  line(0, 0, 9, 0);
  EXPECT_EQ(lit_pixels(), (pixels{{0, 0}, {1, 0}, {4, 0}, {5, 0}, {8, 0}, {9, 0}}));
  open_screen("");
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  line(0, 9, 0, 0);
  EXPECT_EQ(lit_pixels(), (pixels{{0, 0}, {0, 1}, {0, 4}, {0, 5}, {0, 8}, {0, 9}}));
}

TEST_F(DrawingTest, RefusedLineStyleKeepsTheOldOne) {
  setlinestyle(4, 0, NORM_WIDTH);
  EXPECT_EQ(graphresult(), grError);
  setlinestyle(SOLID_LINE, 0, 2);
  EXPECT_EQ(graphresult(), grError);
  line(0, 0, 3, 0);
  EXPECT_EQ(lit_pixels().size(), 4u);
}

TEST_F(DrawingTest, LinetoDrawsFromTheCurrentPositionAndMovesIt) {
  lineto(2, 0);
  moveto(5, 5);
  lineto(5, 6);
  lineto(6, 6);
  EXPECT_EQ(lit_pixels(), (pixels{{0, 0}, {1, 0}, {2, 0}, {5, 5}, {5, 6}, {6, 6}}));
}

TEST_F(DrawingTest, BarFillsInclusiveCornersWithoutOutline) {
  setcolor(3);
  setfillstyle(SOLID_FILL, 9);
  bar(12, 11, 10, 10);
  pixels lit = lit_pixels();
  EXPECT_EQ(lit, (pixels{{10, 10}, {11, 10}, {12, 10}, {10, 11}, {11, 11}, {12, 11}}));
  for (auto [x, y] : lit) EXPECT_EQ(getpixel(x, y), 9);
}

TEST_F(DrawingTest, RectangleIsAnOutlineThroughItsCorners) {
  setcolor(4);
  rectangle(2, 3, 5, 6);
  pixels expected;
  for (int y = 3; y <= 6; ++y) {
    for (int x = 2; x <= 5; ++x) {
      if (x == 2 || x == 5 || y == 3 || y == 6) expected.emplace_back(x, y);
    }
  }
  EXPECT_EQ(lit_pixels(), expected);
  EXPECT_EQ(getpixel(2, 3), 4);
}

// Every side's dots count from its left or top end, so that neighbours share their dots.
TEST_F(DrawingTest, DottedRectanglesShareTheDotsOfACommonSide) {
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  rectangle(0, 0, 10, 10);
  rectangle(10, 0, 20, 10);
  rectangle(0, 10, 10, 20);
  for (int o = 0; o < 10; ++o) {  // the far corners are dots of the next rectangle
    bool dot = o % 4 < 2;
    for (int side : {0, 10, 20}) {
      EXPECT_EQ(getpixel(side, o) != 0, dot) << "x " << side << ", y " << o;
      EXPECT_EQ(getpixel(o, side) != 0, dot) << "x " << o << ", y " << side;
    }
    EXPECT_EQ(getpixel(10 + o, 10) != 0, dot) << "x " << 10 + o << ", y 10";
  }
}

constexpr double pi = 3.14159265358979323846;

// The pixel at an angle on a circle.
std::pair<int, int> on_circle(int cx, int cy, int radius, int degrees) {
  return {cx + static_cast<int>(std::lround(radius * std::cos(degrees * pi / 180))),
          cy - static_cast<int>(std::lround(radius * std::sin(degrees * pi / 180)))};
}

bool lit_near(int x, int y) {
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      if (getpixel(x + dx, y + dy) != 0) return true;
    }
  }
  return false;
}

// Every lit pixel of an arc lies on its circle, between its two angles counter-clockwise, and
// both end points are lit.
void expect_arc(int cx, int cy, int start, int end, int radius) {
  auto [sx, sy] = on_circle(cx, cy, radius, start);
  auto [ex, ey] = on_circle(cx, cy, radius, end);
  EXPECT_NE(getpixel(sx, sy), 0) << "start of " << start << " to " << end;
  EXPECT_NE(getpixel(ex, ey), 0) << "end of " << start << " to " << end;
  int span = end - start;
  while (span < 0) span += 360;
  for (auto [x, y] : lit_pixels()) {
    EXPECT_NEAR(std::hypot(x - cx, y - cy), radius, 1.0) << x << "," << y;
    double angle = std::atan2(cy - y, x - cx) * 180 / pi - start;
    while (angle < -2) angle += 360;
    EXPECT_LE(angle, span + 2.0) << x << "," << y << " outside " << start << " to " << end;
  }
}

TEST_F(DrawingTest, ArcsRunCounterClockwiseThroughTheirEndPoints) {
  struct {
    int start, end, inside, outside;  // angles of a pixel on the arc and of one off it
  } cases[] = {
      {0, 90, 45, 180},   {90, 180, 135, 0},  {300, 60, 0, 180},  // through 0 degrees
      {120, 30, 270, 90},                                         // the long way round
      {-45, 45, 0, 90},   {0, 360, 200, 200},
  };
  for (const auto& c : cases) {
    open_screen("");
    arc(100, 100, c.start, c.end, 30);
    expect_arc(100, 100, c.start, c.end, 30);
    auto [ix, iy] = on_circle(100, 100, 30, c.inside);
    EXPECT_TRUE(lit_near(ix, iy)) << c.start << " to " << c.end;
    if (c.end - c.start != 360) {
      auto [ox, oy] = on_circle(100, 100, 30, c.outside);
      EXPECT_FALSE(lit_near(ox, oy)) << c.start << " to " << c.end;
    }
  }
}

TEST_F(DrawingTest, ArcIsConnected) {
  arc(200, 200, 10, 350, 50);
  pixels lit = lit_pixels();
  std::set<std::pair<int, int>> all(lit.begin(), lit.end());
  for (auto [x, y] : lit) {
    int neighbours = 0;
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx || dy) && all.count({x + dx, y + dy})) ++neighbours;
      }
    }
    EXPECT_GE(neighbours, 1) << x << "," << y;
  }
  EXPECT_GT(lit.size(), 250u);  // about 2 pi r times 340/360 pixels
}
