// Lines, arcs, bars and rectangles into the framebuffer, with inclusive end points and corners.
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bgi/back_ends.h"
#include "bgi/graphics.h"
#include "bgi/screen_state.h"

namespace {

// Two pixels on, two off, from the first pixel of every line.
constexpr unsigned dotted_pattern = 0xCCCC;

// Bresenham's line, every pixel whose bit of the 16-bit pattern is set; the pattern starts
// again at the first end point.
void pattern_line(int x1, int y1, int x2, int y2, unsigned pattern, int color) {
  int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
  int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (int step = 0;; ++step) {
    if (pattern & (0x8000u >> (step % 16))) put_pixel(x1, y1, color);
    if (x1 == x2 && y1 == y2) break;
    int twice = 2 * error;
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

// A line in the drawing colour, style and thickness: a thick line is three parallel lines,
// side by side across its main direction.
void styled_line(int x1, int y1, int x2, int y2) {
  bool dotted = bgi_screen.line_style == DOTTED_LINE;
  unsigned pattern = dotted ? dotted_pattern : 0xFFFF;
  int color = bgi_screen.color;
  svg_line(x1, y1, x2, y2, color, bgi_screen.thickness, dotted);
  if (bgi_screen.thickness != THICK_WIDTH) {
    pattern_line(x1, y1, x2, y2, pattern, color);
    return;
  }
  bool mostly_horizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
  for (int offset = -1; offset <= 1; ++offset) {
    int ox = mostly_horizontal ? 0 : offset, oy = mostly_horizontal ? offset : 0;
    pattern_line(x1 + ox, y1 + oy, x2 + ox, y2 + oy, pattern, color);
  }
}

// The arc as a chain of short solid lines between points about a pixel apart, so both end
// points lie exactly where the angles put them.
void arc_of_radius(int x, int y, double start, double end, int radius) {
  constexpr double degree = 3.14159265358979323846 / 180.0;
  if (radius == 0) {
    put_pixel(x, y, bgi_screen.color);
    return;
  }
  double span = (end - start) * degree;
  int steps = static_cast<int>(std::ceil(span * radius)) + 1;
  int last_x = 0, last_y = 0;
  for (int k = 0; k <= steps; ++k) {
    double angle = start * degree + span * k / steps;
    int px = x + static_cast<int>(std::lround(radius * std::cos(angle)));
    int py = y - static_cast<int>(std::lround(radius * std::sin(angle)));
    if (k == 0) {
      put_pixel(px, py, bgi_screen.color);
    } else {
      pattern_line(last_x, last_y, px, py, 0xFFFF, bgi_screen.color);
    }
    last_x = px;
    last_y = py;
  }
}

}  // namespace

int getmaxx() {
  return bgi_screen.width - 1;
}

int getmaxy() {
  return bgi_screen.height - 1;
}

int getpixel(int x, int y) {
  if (x < 0 || y < 0 || x >= bgi_screen.width || y >= bgi_screen.height) return 0;
  return bgi_screen.pixels[static_cast<size_t>(y) * bgi_screen.width + x];
}

void setcolor(int color) {
  bgi_screen.color = color & bgi_screen.max_color;
}

void setlinestyle(int linestyle, unsigned, int thickness) {
  if ((linestyle != SOLID_LINE && linestyle != DOTTED_LINE) ||
      (thickness != NORM_WIDTH && thickness != THICK_WIDTH)) {
    bgi_result = grError;
    return;
  }
  bgi_screen.line_style = linestyle;
  bgi_screen.thickness = thickness;
}

void setfillstyle(int pattern, int color) {
  bgi_screen.fill_pattern = pattern;
  bgi_screen.fill_color = color & bgi_screen.max_color;
}

void line(int x1, int y1, int x2, int y2) {
  styled_line(x1, y1, x2, y2);
}

void moveto(int x, int y) {
  bgi_screen.current_x = x;
  bgi_screen.current_y = y;
}

void lineto(int x, int y) {
  styled_line(bgi_screen.current_x, bgi_screen.current_y, x, y);
  moveto(x, y);
}

void arc(int x, int y, int stangle, int endangle, int radius) {
  if (radius < 0) return;
  // The arc always runs counter-clockwise from the start angle: an end angle below the start
  // means the arc crosses the direction of 0 degrees.
  while (endangle < stangle) endangle += 360;
  svg_arc(x, y, stangle, endangle, radius, bgi_screen.color, bgi_screen.thickness);
  if (bgi_screen.thickness == THICK_WIDTH) {
    for (int r = radius - 1; r <= radius + 1; ++r) {
      if (r >= 0) arc_of_radius(x, y, stangle, endangle, r);
    }
  } else {
    arc_of_radius(x, y, stangle, endangle, radius);
  }
}

void bar(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Pattern 0 fills with the background; every other pattern is drawn solid.
  int color = bgi_screen.fill_pattern == 0 ? 0 : bgi_screen.fill_color;
  svg_bar(left, top, right, bottom, color);
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) put_pixel(x, y, color);
  }
}

// Every side runs left to right or top to bottom, so a dotted side that two rectangles share
// has the same dots in both.
void rectangle(int left, int top, int right, int bottom) {
  styled_line(left, top, right, top);
  styled_line(right, top, right, bottom);
  styled_line(left, bottom, right, bottom);
  styled_line(left, top, left, bottom);
}
