#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>

#include "bgi/bgi_fixture.h"
#include "bgi/graphics.h"
#include "tests/support/random_vectors.h"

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

// The plain rasterisation, as lines were drawn before they were clipped: Bresenham's loop over
// every pixel of a line, each kept when it lies on the screen. It is the reference for the
// clipped drawing wherever a line is short enough to walk.
struct reference_screen {
  int width = getmaxx() + 1, height = getmaxy() + 1;
  std::vector<unsigned char> lit = std::vector<unsigned char>(static_cast<size_t>(width) * height);
  void put(long long x, long long y) {
    if (x >= 0 && y >= 0 && x < width && y < height) lit[static_cast<size_t>(y) * width + x] = 1;
  }
};

// phase: the step number of the first pixel, for a line that goes on before it.
void reference_line(reference_screen& screen, long long x1, long long y1, long long x2,
                    long long y2, bool dotted, long long phase = 0) {
  unsigned pattern = dotted ? 0xCCCC : 0xFFFF;
  long long dx = std::llabs(x2 - x1), dy = -std::llabs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  long long error = dx + dy;
  for (long long step = phase;; ++step) {
    if (pattern & (0x8000u >> (step % 16))) screen.put(x1, y1);
    if (x1 == x2 && y1 == y2) break;
    long long twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

void reference_styled_line(reference_screen& screen, long long x1, long long y1, long long x2,
                           long long y2, bool dotted, bool thick, long long phase = 0) {
  if (!thick) {
    reference_line(screen, x1, y1, x2, y2, dotted, phase);
    return;
  }
  bool mostly_horizontal = std::llabs(x2 - x1) >= std::llabs(y2 - y1);
  for (int offset = -1; offset <= 1; ++offset) {
    int ox = mostly_horizontal ? 0 : offset, oy = mostly_horizontal ? offset : 0;
    reference_line(screen, x1 + ox, y1 + oy, x2 + ox, y2 + oy, dotted, phase);
  }
}

// The framebuffer is lit exactly where the reference is.
bool matches_screen(const reference_screen& reference) {
  int wrong = 0;
  for (int y = 0; y < reference.height; ++y) {
    for (int x = 0; x < reference.width; ++x) {
      bool lit = getpixel(x, y) != 0;
      if (lit != (reference.lit[static_cast<size_t>(y) * reference.width + x] != 0) &&
          ++wrong <= 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") should be " << (lit ? "dark" : "lit");
      }
    }
  }
  return wrong == 0;
}

void set_style(bool dotted, bool thick) {
  setlinestyle(dotted ? DOTTED_LINE : SOLID_LINE, 0, thick ? THICK_WIDTH : NORM_WIDTH);
}

TEST_F(DrawingTest, ClippedLinesLightThePlainRasterisationsPixels) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  // End points on the screen, just off it, or thousands of pixels away.
  auto coordinate = [&](int size) {
    int reach = std::array{2, 20, 5000}[random() % 3];
    return std::uniform_int_distribution<int>(-reach, size - 1 + reach)(random);
  };
  for (int n = 0; n < 300; ++n) {
    open_screen("");
    bool dotted = random() % 2, thick = random() % 2;
    set_style(dotted, thick);
    int x1 = coordinate(640), y1 = coordinate(480), x2 = coordinate(640), y2 = coordinate(480);
    line(x1, y1, x2, y2);
    reference_screen reference;
    reference_styled_line(reference, x1, y1, x2, y2, dotted, thick);
    ASSERT_TRUE(matches_screen(reference)) << x1 << "," << y1 << " to " << x2 << "," << y2
                                           << (dotted ? " dotted" : "") << (thick ? " thick" : "");
  }
}

// How many steps of (dx, dy) from (x, y) stay within the range of int.
long long steps_within_int(long long x, long long y, long long dx, long long dy) {
  auto along = [](long long at, long long step) {
    if (step == 0) return LLONG_MAX;
    return step > 0 ? (INT_MAX - at) / step : (at - INT_MIN) / -step;
  };
  return std::min(along(x, dx), along(y, dy));
}

// How many steps of size step from c take it off a screen axis of the given size.
long long steps_off_screen(long long c, long long step, int size) {
  if (step == 0) return 0;
  return step > 0 ? (size - 1 - c) / step + 1 : c / -step + 1;
}

// Lines too long to walk: a piece from L to M that crosses the screen, extended along its own
// direction (dx, dy) to end points far off it, as far as INT_MIN and INT_MAX. L and M lie on
// pixels of the line and off the screen along the main axis, so the whole line shows what the
// piece shows, its dots counted on from the far end point.
TEST_F(DrawingTest, LinesOfAnyLengthLightTheirPixelsOnTheScreen) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  for (int n = 0; n < 200; ++n) {
    open_screen("");
    int dx, dy;
    do {
      dx = static_cast<int>(random() % 81) - 40;
      dy = static_cast<int>(random() % 81) - 40;
    } while (dx == 0 && dy == 0);
    if (n < 4) dx = n % 2, dy = 1 - n % 2;  // horizontal and vertical lines too
    if (n >= 2 && n < 4) dx = -dx, dy = -dy;
    bool x_main = std::abs(dx) >= std::abs(dy);
    long long cx = random() % 640, cy = random() % 480;
    long long c = x_main ? cx : cy, step = x_main ? dx : dy;
    int size = x_main ? 640 : 480;
    long long back = steps_off_screen(c, -step, size), on = steps_off_screen(c, step, size);
    long long lx = cx - back * dx, ly = cy - back * dy, mx = cx + on * dx, my = cy + on * dy;
    auto extension = [&](long long farthest) -> long long {
      switch (random() % 3) {
        case 0:
          return 0;
        case 1:
          return farthest;
        default:
          return std::uniform_int_distribution<long long>(0, farthest)(random);
      }
    };
    long long before = extension(steps_within_int(lx, ly, -dx, -dy));
    long long after = extension(steps_within_int(mx, my, dx, dy));
    int x1 = static_cast<int>(lx - before * dx), y1 = static_cast<int>(ly - before * dy);
    int x2 = static_cast<int>(mx + after * dx), y2 = static_cast<int>(my + after * dy);
    bool dotted = random() % 2, thick = random() % 2;
    set_style(dotted, thick);
    line(x1, y1, x2, y2);
    reference_screen reference;
    long long phase = before * std::max(std::abs(dx), std::abs(dy));
    reference_styled_line(reference, lx, ly, mx, my, dotted, thick, phase);
    ASSERT_TRUE(matches_screen(reference)) << x1 << "," << y1 << " to " << x2 << "," << y2
                                           << (dotted ? " dotted" : "") << (thick ? " thick" : "");
  }
}

TEST_F(DrawingTest, LinesBetweenTheEndsOfTheIntRange) {
  line(INT_MIN, INT_MIN, INT_MAX, INT_MAX);  // the diagonal through (0, 0)
  pixels diagonal;
  for (int k = 0; k < 480; ++k) diagonal.emplace_back(k, k);
  EXPECT_EQ(lit_pixels(), diagonal);
  // From the other end, 2^31 - 1 steps before (0, 0): the dots fall on x = 2 and 3 modulo 4.
  open_screen("");
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  line(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  pixels dots;
  for (int k = 0; k < 480; ++k) {
    if (k % 4 >= 2) dots.emplace_back(k, k);
  }
  EXPECT_EQ(lit_pixels(), dots);
  // Lines that pass beside the screen or along its outside light nothing, thick ones too.
  open_screen("");
  line(INT_MIN, INT_MAX, INT_MAX, INT_MIN);  // through (-1, 0) and (0, -1)
  EXPECT_EQ(lit_pixels(), pixels{});
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  line(INT_MIN, -2, INT_MAX, -2);
  line(INT_MAX, INT_MIN, INT_MAX, INT_MAX);
  line(INT_MIN, INT_MIN, INT_MIN, INT_MIN);
  EXPECT_EQ(lit_pixels(), pixels{});
}

TEST_F(DrawingTest, BarsAndRectanglesAreCutAtTheScreenEdges) {
  struct {
    int left, top, right, bottom;
    int x1, y1, x2, y2;  // the filled part on the screen
  } bars[] = {
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 639, 479},
      {INT_MAX, 10, INT_MIN, 0, 0, 0, 639, 10},
      {630, 470, INT_MAX, INT_MAX, 630, 470, 639, 479},
      {-5, -5, -1, 100, 0, 0, -1, -1},
      {INT_MIN, 480, INT_MAX, INT_MAX, 0, 0, -1, -1},
  };
  for (const auto& b : bars) {
    open_screen("");
    bar(b.left, b.top, b.right, b.bottom);
    pixels expected;
    for (int y = b.y1; y <= b.y2; ++y) {
      for (int x = b.x1; x <= b.x2; ++x) expected.emplace_back(x, y);
    }
    EXPECT_EQ(lit_pixels(), expected)
        << b.left << "," << b.top << " " << b.right << "," << b.bottom;
  }
  // Of this rectangle only the bottom side shows; its dots count from its far left end.
  open_screen("");
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  rectangle(-1000003, -7, INT_MAX, 200);
  pixels dots;
  for (int x = 0; x < 640; ++x) {
    if ((x + 1000003) % 4 < 2) dots.emplace_back(x, 200);
  }
  EXPECT_EQ(lit_pixels(), dots);
  open_screen("");
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  rectangle(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(lit_pixels(), pixels{});
}

// The arc as it was drawn before it was clipped: every line of its chain walked whole.
void reference_arc(reference_screen& screen, int x, int y, int start, int end, int radius,
                   bool thick) {
  long long span_degrees = static_cast<long long>(end) - start;
  while (span_degrees < 0) span_degrees += 360;
  for (long long r = thick ? radius - 1LL : radius; r <= (thick ? radius + 1LL : radius); ++r) {
    if (r < 0) continue;
    if (r == 0) {
      screen.put(x, y);
      continue;
    }
    double span = static_cast<double>(span_degrees) * (pi / 180);
    long long steps = static_cast<long long>(std::ceil(span * static_cast<double>(r))) + 1;
    long long last_x = 0, last_y = 0;
    for (long long k = 0; k <= steps; ++k) {
      double angle =
          start * (pi / 180) + span * static_cast<double>(k) / static_cast<double>(steps);
      long long px = x + std::llround(static_cast<double>(r) * std::cos(angle));
      long long py = y - std::llround(static_cast<double>(r) * std::sin(angle));
      if (k == 0) {
        screen.put(px, py);
      } else {
        reference_line(screen, last_x, last_y, px, py, false);
      }
      last_x = px;
      last_y = py;
    }
  }
}

TEST_F(DrawingTest, ClippedArcsLightThePlainChainsPixels) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> centre_x(-2500, 3100), centre_y(-2500, 3000), radius(0, 3000),
      angle(-400, 400);
  for (int n = 0; n < 150; ++n) {
    open_screen("");
    bool thick = random() % 2;
    set_style(false, thick);
    int x = centre_x(random), y = centre_y(random), r = radius(random);
    int start = angle(random), end = angle(random);
    if (n % 5 == 0) r %= 50;  // small circles, whole on the screen or cut by an edge
    arc(x, y, start, end, r);
    reference_screen reference;
    reference_arc(reference, x, y, start, end, r, thick);
    ASSERT_TRUE(matches_screen(reference))
        << "centre " << x << "," << y << " radius " << r << " from " << start << " to " << end
        << (thick ? " thick" : "");
  }
}

// Circles of the largest radius: too long to walk, and nearly straight on the screen.
TEST_F(DrawingTest, ArcsOfTheLargestRadius) {
  // The top of a circle touches row 240.
  arc(320, INT_MAX, 0, 180, INT_MAX - 240);
  pixels row;
  for (int x = 0; x < 640; ++x) row.emplace_back(x, 240);
  EXPECT_EQ(lit_pixels(), row);
  // The right end of one touches column 0, three columns wide in the thick style.
  open_screen("");
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  arc(INT_MIN + 1, 240, -10, 10, INT_MAX);
  pixels column;
  for (int y = 0; y < 480; ++y) {
    column.emplace_back(0, y);
    column.emplace_back(1, y);
  }
  EXPECT_EQ(lit_pixels(), column);
  // Circles around the screen, or far beside it, light nothing.
  open_screen("");
  arc(320, 240, 0, 360, INT_MAX);
  arc(INT_MIN, INT_MIN, 0, 360, INT_MAX);
  arc(INT_MIN, 240, 0, 360, INT_MAX);  // reaches x = -1
  arc(INT_MAX, INT_MIN, 0, 360, 100);
  EXPECT_EQ(lit_pixels(), pixels{});
}
