#include "mapview/map_geometry.h"

#include <cmath>
#include <numbers>
#include <utility>

map_geometry fit_map(int size, int max_x, int max_y) {
  map_geometry map{size, max_y / size - 2, 0, 0};
  // A map that leaves no whole pixel per cell has no place on the screen; its caller refuses
  // it, and the products below would outgrow int for a huge size.
  if (map.cell < 1) return map;
  int side = size * map.cell;
  map.x0 = (max_x - side) / 2;
  map.y0 = max_y - (max_y - side) / 2;
  return map;
}

int screen_coordinate(double value) {
  // The library's coordinates are 16-bit; keeping to that range also keeps the cut defined.
  if (!(value >= -32768.0)) return -32768;
  if (value > 32767.0) return 32767;
  return static_cast<int>(value);
}

screen_point cell_point(const map_geometry& map, double x, double y) {
  return {screen_coordinate(map.x0 + (x - 0.5) * map.cell),
          screen_coordinate(map.y0 - (y - 0.5) * map.cell)};
}

int border_colour(float value, float largest) {
  // Without any difference on the map no border stands out: all of them get the background.
  if (largest <= 0.0f) return 0;
  double colour = static_cast<double>(value) / largest * 22.0;
  if (colour > 15.0) return 15;
  if (colour < 0.0) return 0;
  return static_cast<int>(colour);
}

int link_colour(float squared_length, float smallest, float largest) {
  if (largest == smallest) return 7;
  double share =
      (static_cast<double>(squared_length) - smallest) / (static_cast<double>(largest) - smallest);
  // Every length lies in the range, but keep the colour a colour whatever the caller passes.
  if (!(share >= 0.0)) share = 0.0;
  if (share > 1.0) share = 1.0;
  return static_cast<int>(15.5 - share * 10.0);
}

bool is_straight_link(int x1, int y1, int x2, int y2) {
  return std::abs(static_cast<long long>(x1) - x2) == 1 ||
         std::abs(static_cast<long long>(y1) - y2) == 1;
}

arc_shape link_arc(const map_geometry& map, int x1, int y1, int x2, int y2) {
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  // Whole pixel offsets of the two cell centres from the map's lower-left corner, y upwards.
  double p1 = screen_coordinate((x1 - 0.5) * map.cell);
  double q1 = screen_coordinate((y1 - 0.5) * map.cell);
  double p2 = screen_coordinate((x2 - 0.5) * map.cell);
  double q2 = screen_coordinate((y2 - 0.5) * map.cell);
  // The chord's midpoint moved by the chord's length to its left: the arc from end 1 to end 2
  // then runs counter-clockwise over about 53 degrees and bulges to the chord's right.
  float mx = static_cast<float>((p1 + p2) / 2.0 - (q2 - q1));
  float my = static_cast<float>((q1 + q2) / 2.0 + (p2 - p1));
  constexpr double degrees = 180.0 / std::numbers::pi;
  double start = std::atan2(q1 - my, p1 - mx) * degrees;
  double end = std::atan2(q2 - my, p2 - mx) * degrees;
  double radius = std::sqrt((p1 - mx) * (p1 - mx) + (q1 - my) * (q1 - my));
  return {screen_coordinate(map.x0 + static_cast<double>(mx)),
          screen_coordinate(map.y0 - static_cast<double>(my)), static_cast<int>(start),
          static_cast<int>(end), screen_coordinate(radius)};
}
