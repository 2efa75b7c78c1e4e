// Lines, arcs, bars and rectangles into the framebuffer, with inclusive end points and corners.
// Each primitive clips its box to the screen first and then visits only what lies there.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "bgi/back_ends.h"
#include "bgi/graphics.h"
#include "bgi/screen_state.h"

namespace {

// Two pixels on, two off, from the first pixel of every line.
constexpr unsigned dotted_pattern = 0xCCCC;

using wide = unsigned __int128;

// Bresenham's line in closed form. The main axis is the one of the larger distance u (x when
// both are equal), the other axis has the distance v <= u. Pixel k, for k from 0 at the first
// end point to u at the second, lies k steps from it along the main axis and
//   J(k) = floor((2 v k + u) / (2 u))
// steps along the other: the pixel nearest the true line, a tie going away from the first end
// point. The products need more than 64 bits when the end points lie far apart.

// The first k at which J(k) reaches j, for 0 < j <= v: 2 v k >= 2 u j - u.
long long first_step_reaching(long long u, long long v, long long j) {
  wide numerator = 2 * static_cast<wide>(u) * static_cast<wide>(j) - static_cast<wide>(u);
  wide denominator = 2 * static_cast<wide>(v);
  return static_cast<long long>((numerator + denominator - 1) / denominator);
}

// The last k at which J(k) is at most j, for 0 <= j < v: 2 v k < 2 u j + u.
long long last_step_within(long long u, long long v, long long j) {
  wide numerator = 2 * static_cast<wide>(u) * static_cast<wide>(j) + static_cast<wide>(u);
  wide denominator = 2 * static_cast<wide>(v);
  return static_cast<long long>((numerator + denominator - 1) / denominator) - 1;
}

// The steps k from first to last of a line from (m1, n1), in main and other coordinates, that
// moves by sm and sn (each 1 or -1) along the two axes, every pixel whose bit k % 16 of the
// pattern is set. J(k) is carried as its quotient and remainder.
void line_steps(long long m1, long long n1, int sm, int sn, long long u, long long v, bool x_main,
                long long first, long long last, unsigned pattern, int color) {
  wide start = 2 * static_cast<wide>(v) * static_cast<wide>(first) + static_cast<wide>(u);
  long long j = static_cast<long long>(start / (2 * static_cast<wide>(u)));
  long long remainder = static_cast<long long>(start % (2 * static_cast<wide>(u)));
  for (long long k = first; k <= last; ++k) {
    if (pattern & (0x8000u >> (k % 16))) {
      long long m = m1 + sm * k, n = n1 + sn * j;
      put_pixel(static_cast<int>(x_main ? m : n), static_cast<int>(x_main ? n : m), color);
    }
    remainder += 2 * v;
    if (remainder >= 2 * u) {
      remainder -= 2 * u;
      ++j;
    }
  }
}

// The line from (x1, y1) to (x2, y2), every pixel k whose bit k % 16 of the 16-bit pattern is
// set: the pattern starts again at the first end point. Only the steps whose pixels lie on the
// screen are taken, so a line costs what it shows, wherever its end points lie.
void pattern_line(long long x1, long long y1, long long x2, long long y2, unsigned pattern,
                  int color) {
  screen_box box{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  if (!clip_to_screen(box)) return;
  long long dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
  if (dx == 0 && dy == 0) {
    if (pattern & 0x8000u) put_pixel(static_cast<int>(x1), static_cast<int>(y1), color);
    return;
  }
  bool x_main = dx >= dy;
  long long u = x_main ? dx : dy, v = x_main ? dy : dx;
  long long m1 = x_main ? x1 : y1, m2 = x_main ? x2 : y2;
  long long n1 = x_main ? y1 : x1, n2 = x_main ? y2 : x2;
  int sm = m2 > m1 ? 1 : -1, sn = n2 > n1 ? 1 : -1;
  // The visible part of the line's box, as steps along each axis from the first end point.
  long long main_low = x_main ? box.left : box.top, main_high = x_main ? box.right : box.bottom;
  long long other_low = x_main ? box.top : box.left, other_high = x_main ? box.bottom : box.right;
  long long first = sm > 0 ? main_low - m1 : m1 - main_high;
  long long last = sm > 0 ? main_high - m1 : m1 - main_low;
  long long j_low = sn > 0 ? other_low - n1 : n1 - other_high;
  long long j_high = sn > 0 ? other_high - n1 : n1 - other_low;
  // J(k) only grows with k: the steps whose pixels lie within [j_low, j_high] are a range.
  if (j_low > 0) first = std::max(first, first_step_reaching(u, v, j_low));
  if (j_high < v) last = std::min(last, last_step_within(u, v, j_high));
  line_steps(m1, n1, sm, sn, u, v, x_main, first, last, pattern, color);
}

// A line in the drawing colour, style and thickness: a thick line is three parallel lines,
// side by side across its main direction.
void styled_line(long long x1, long long y1, long long x2, long long y2) {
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

constexpr double degree = 3.14159265358979323846 / 180.0;

// An arc as a chain of short solid lines between its vertices 0 to steps, about a pixel
// apart, so both end points lie exactly where the angles put them. Vertex k lies at the angle
// start + span * k / steps (radians).
struct arc_chain {
  long long x, y, radius;
  double start, span;
  long long steps;
};

double angle_of(const arc_chain& arc, long long k) {
  return arc.start + arc.span * static_cast<double>(k) / static_cast<double>(arc.steps);
}

std::pair<long long, long long> vertex_at(const arc_chain& arc, long long k) {
  double angle = angle_of(arc, k);
  double r = static_cast<double>(arc.radius);
  return {arc.x + std::llround(r * std::cos(angle)), arc.y - std::llround(r * std::sin(angle))};
}

// A coordinate of a box around part of an arc, kept far inside the range of long long.
long long box_coordinate(double value) {
  constexpr double limit = 1e18;
  return static_cast<long long>(std::clamp(value, -limit, limit));
}

// The lines from vertex first to vertex last. A stretch whose vertices all lie away from the
// screen is left out whole: every vertex between lies within radius * (angle difference) / 2
// of the point at the middle angle, rounded by at most half a pixel, and a line's pixels stay
// within the box of its end points. So the work follows the part of the arc on the screen.
void arc_lines(const arc_chain& arc, long long first, long long last) {
  if (last - first > 16) {
    double low = angle_of(arc, first), high = angle_of(arc, last);
    double middle = (low + high) / 2;
    double r = static_cast<double>(arc.radius);
    double reach = r * (high - low) / 2 + 2;
    double mx = static_cast<double>(arc.x) + r * std::cos(middle);
    double my = static_cast<double>(arc.y) - r * std::sin(middle);
    screen_box box{box_coordinate(std::floor(mx - reach)), box_coordinate(std::floor(my - reach)),
                   box_coordinate(std::ceil(mx + reach)), box_coordinate(std::ceil(my + reach))};
    if (!clip_to_screen(box)) return;
    long long split = first + (last - first) / 2;
    arc_lines(arc, first, split);
    arc_lines(arc, split, last);
    return;
  }
  auto [last_x, last_y] = vertex_at(arc, first);
  for (long long k = first + 1; k <= last; ++k) {
    auto [px, py] = vertex_at(arc, k);
    pattern_line(last_x, last_y, px, py, 0xFFFF, bgi_screen.color);
    last_x = px;
    last_y = py;
  }
}

void arc_of_radius(int x, int y, int start, long long span_degrees, long long radius) {
  if (radius == 0) {
    pattern_line(x, y, x, y, 0xFFFF, bgi_screen.color);
    return;
  }
  double span = static_cast<double>(span_degrees) * degree;
  long long steps = static_cast<long long>(std::ceil(span * static_cast<double>(radius))) + 1;
  arc_lines(arc_chain{x, y, radius, start * degree, span, steps}, 0, steps);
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
  long long span = static_cast<long long>(endangle) - stangle;
  if (span < 0) span += (-span + 359) / 360 * 360;
  svg_arc(x, y, stangle, stangle + span, radius, bgi_screen.color, bgi_screen.thickness);
  if (bgi_screen.thickness == THICK_WIDTH) {
    for (long long r = radius - 1LL; r <= radius + 1LL; ++r) {
      if (r >= 0) arc_of_radius(x, y, stangle, span, r);
    }
  } else {
    arc_of_radius(x, y, stangle, span, radius);
  }
}

void bar(int left, int top, int right, int bottom) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Pattern 0 fills with the background; every other pattern is drawn solid.
  int color = bgi_screen.fill_pattern == 0 ? 0 : bgi_screen.fill_color;
  svg_bar(left, top, right, bottom, color);
  screen_box box{left, top, right, bottom};
  if (!clip_to_screen(box)) return;
  for (long long y = box.top; y <= box.bottom; ++y) {
    for (long long x = box.left; x <= box.right; ++x) {
      put_pixel(static_cast<int>(x), static_cast<int>(y), color);
    }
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
