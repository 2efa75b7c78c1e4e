#include "bgi/svg_items.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;

// How far past the middle of a stroke a viewer may still tint a pixel, beyond half the stroke's
// width: the half diagonal of the pixel, and half a pixel for the viewer's filter.
constexpr double tint_reach = 0.7072 + 0.5;

// The texts' ink may reach a little past their cells in some fonts.
constexpr int text_reach = 2;

long long clamp_to(long long value, long long low, long long high) {
  return std::min(std::max(value, low), high);
}

double distance_to_segment(double px, double py, const svg_item& line) {
  double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  double length = dx * dx + dy * dy;
  double t = length == 0 ? 0 : ((px - line.x1) * dx + (py - line.y1) * dy) / length;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(px - (line.x1 + t * dx), py - (line.y1 + t * dy));
}

// The pixels whose middle lies within reach of the segment, row by row: in each row only the
// stretch of the segment that can come that near is looked at.
void touch_line(const svg_item& line, int width, int height, double reach,
                const std::function<void(int, int, bool)>& visit) {
  long long top = clamp_to(static_cast<long long>(std::floor(std::min(line.y1, line.y2) - reach)),
                           0, height - 1);
  long long bottom = clamp_to(static_cast<long long>(std::ceil(std::max(line.y1, line.y2) + reach)),
                              0, height - 1);
  double dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  for (long long y = top; y <= bottom; ++y) {
    double middle = y + 0.5, t0 = 0, t1 = 1;
    if (dy != 0) {
      t0 =
          std::max(0.0, std::min((middle - reach - line.y1) / dy, (middle + reach - line.y1) / dy));
      t1 =
          std::min(1.0, std::max((middle - reach - line.y1) / dy, (middle + reach - line.y1) / dy));
      if (t0 > t1) continue;
    }
    double xa = line.x1 + t0 * dx, xb = line.x1 + t1 * dx;
    long long left =
        clamp_to(static_cast<long long>(std::floor(std::min(xa, xb) - reach)), 0, width - 1);
    long long right =
        clamp_to(static_cast<long long>(std::ceil(std::max(xa, xb) + reach)), 0, width - 1);
    for (long long x = left; x <= right; ++x) {
      if (distance_to_segment(x + 0.5, middle, line) <= reach) {
        visit(static_cast<int>(x), static_cast<int>(y), false);
      }
    }
  }
}

// Whether the angle lies on the arc, widened by margin at both ends.
bool on_arc(double angle, const svg_item& arc, double margin) {
  if (arc.span + 2 * margin >= 2 * pi) return true;
  double from_start = std::fmod(angle - (arc.start - margin), 2 * pi);
  if (from_start < 0) from_start += 2 * pi;
  return from_start <= arc.span + 2 * margin;
}

// The pixels whose middle lies within reach of the circle and on the arc, row by row through
// the ring's stretches of each row.
void touch_arc(const svg_item& arc, int width, int height, double reach,
               const std::function<void(int, int, bool)>& visit) {
  double outer = arc.radius + reach, inner = arc.radius - reach;
  double margin = reach / std::max(arc.radius, 1.0);
  long long top = clamp_to(static_cast<long long>(std::floor(arc.y1 - outer)), 0, height - 1);
  long long bottom = clamp_to(static_cast<long long>(std::ceil(arc.y1 + outer)), 0, height - 1);
  auto stretch = [&](long long y, double from, double to) {
    long long left = clamp_to(static_cast<long long>(std::floor(from)), 0, width - 1);
    long long right = clamp_to(static_cast<long long>(std::ceil(to)), 0, width - 1);
    double dy = y + 0.5 - arc.y1;
    for (long long x = left; x <= right; ++x) {
      double dx = x + 0.5 - arc.x1;
      double distance = std::hypot(dx, dy);
      // Screen y runs downward, the angles counter-clockwise.
      if (distance <= outer && distance >= inner && on_arc(std::atan2(-dy, dx), arc, margin)) {
        visit(static_cast<int>(x), static_cast<int>(y), false);
      }
    }
  };
  for (long long y = top; y <= bottom; ++y) {
    double dy = y + 0.5 - arc.y1;
    if (std::fabs(dy) > outer) continue;
    double half = std::sqrt(outer * outer - dy * dy);
    if (inner > 0 && std::fabs(dy) < inner) {
      // The row crosses the hole in the ring: only the stretches on either side of it.
      double hole = std::sqrt(inner * inner - dy * dy);
      stretch(y, arc.x1 - half, arc.x1 - hole);
      stretch(y, arc.x1 + hole, arc.x1 + half);
    } else {
      stretch(y, arc.x1 - half, arc.x1 + half);
    }
  }
}

}  // namespace

std::vector<std::pair<long long, long long>> axis_line_runs(const svg_item& item, int width,
                                                            int height) {
  std::vector<std::pair<long long, long long>> runs;
  long long along = item.vertical ? height : width, across = item.vertical ? width : height;
  int half = item.width / 2;
  if (item.lane + half < 0 || item.lane - half >= across) return runs;
  long long low = std::max(std::min(item.first, item.last), 0LL);
  long long high = std::min(std::max(item.first, item.last), along - 1);
  if (!item.dotted) {
    if (low <= high) runs.emplace_back(low, high);
    return runs;
  }
  // Two pixels on, two off, counted from the first end point.
  for (long long p = low; p <= high; ++p) {
    long long step = p >= item.first ? p - item.first : item.first - p;
    if (step % 4 >= 2) continue;
    if (!runs.empty() && runs.back().second == p - 1) {
      runs.back().second = p;
    } else {
      runs.emplace_back(p, p);
    }
  }
  return runs;
}

void touch_pixels(const svg_item& item, int width, int height,
                  const std::function<void(int x, int y, bool whole)>& visit) {
  switch (item.kind) {
    case item_kind::bar:
      for (long long y = item.top; y <= item.bottom; ++y) {
        for (long long x = item.left; x <= item.right; ++x) {
          visit(static_cast<int>(x), static_cast<int>(y), true);
        }
      }
      return;
    case item_kind::axis_line: {
      long long across = item.vertical ? width : height;
      int half = item.width / 2;
      for (auto [first, last] : axis_line_runs(item, width, height)) {
        for (long long row = std::max(item.lane - half, 0LL);
             row <= std::min(item.lane + half, across - 1); ++row) {
          for (long long p = first; p <= last; ++p) {
            if (item.vertical) {
              visit(static_cast<int>(row), static_cast<int>(p), true);
            } else {
              visit(static_cast<int>(p), static_cast<int>(row), true);
            }
          }
        }
      }
      return;
    }
    case item_kind::path: {
      double reach = item.width / 2.0 + tint_reach;
      if (item.arc) {
        touch_arc(item, width, height, reach, visit);
      } else {
        touch_line(item, width, height, reach, visit);
      }
      return;
    }
    case item_kind::text: {
      long long right = item.x + 8 * static_cast<long long>(item.codes.size()) - 1 + text_reach;
      for (long long y = std::max(item.y - text_reach, 0);
           y <= std::min(item.y + 7LL + text_reach, height - 1LL); ++y) {
        for (long long x = std::max(item.x - text_reach, 0); x <= std::min(right, width - 1LL);
             ++x) {
          visit(static_cast<int>(x), static_cast<int>(y), false);
        }
      }
      return;
    }
  }
}
