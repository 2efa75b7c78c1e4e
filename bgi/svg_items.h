// The drawing operations that the SVG back end notes, and the pixels of the screen that each
// one covers when a viewer draws it.
//   svg_item        one noted operation in a colour number: a bar, a line along an axis, a
//                   path (a slanted line or an arc, anti-aliased by the viewer) or a text
//   axis_line_runs  the runs of pixels that a line along an axis draws on the screen, as
//                   (first, last) along its lane, in order
//   touch_pixels    calls visit(x, y, whole) for every pixel of the screen that the item's
//                   drawing may touch in a viewer, whole when it covers the pixel completely
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

enum class item_kind { bar, axis_line, path, text };

struct svg_item {
  item_kind kind = item_kind::bar;
  int color = 0;  // the colour number, shown through its register when the file is written
  int width = 0;  // strokes: 1 or 3
  // Bars: the pixels, corners inclusive, within the screen.
  long long left = 0, top = 0, right = 0, bottom = 0;
  // Lines along an axis: the row (or column, when vertical) of their middle pixels, and the
  // first and last pixel along it; the dots start at first.
  bool vertical = false, dotted = false;
  long long lane = 0, first = 0, last = 0;
  // Paths: the path data and dash array as written, and the reach of the stroke's middle: a
  // line from (x1, y1) to (x2, y2), or an arc about (x1, y1) of the given radius from the
  // angle start over span (radians, counter-clockwise on the screen).
  std::string data, dash;
  bool arc = false;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0, radius = 0, start = 0, span = 0;
  // Texts: the top left corner of the first cell, and the characters that reach the screen.
  int x = 0, y = 0;
  std::vector<unsigned> codes;
};

std::vector<std::pair<long long, long long>> axis_line_runs(const svg_item& item, int width,
                                                            int height);

void touch_pixels(const svg_item& item, int width, int height,
                  const std::function<void(int x, int y, bool whole)>& visit);
