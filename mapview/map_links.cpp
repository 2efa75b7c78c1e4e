/*
 * Reads the spanning-tree file twice through one line_reader: the colour of a link depends on the
 * smallest and largest squared length, so both must be known before the first link is drawn. Each
 * pass takes its lines through read_link and its check.
 */
#include "mapview/map_links.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "mapview/map_files.h"

namespace {

struct tree_link {
  int x1, y1, x2, y2;
  float squared_length;
};

}  // namespace

// A line that does not hold the two cells and a length whose square is a number would leave
// the link drawn from nothing.
static tree_link read_link(const line_reader& reader) {
  tree_link result{};
  float length = 0.0f;
  int fields = sscanf(reader.line, "%i %i %i %i %f", &result.x1, &result.y1, &result.x2, &result.y2,
                      &length);
  // Squaring can overflow: a length of 1e20 is finite but its square is infinite as a float, so
  // the check below looks at the square.
  if (fields == 5) result.squared_length = length * length;
  if (fields != 5 || !std::isfinite(result.squared_length)) {
    if (in_second_reading(reader)) report_changed(reader);
    error_exit("Illegal link in \"%s\" on line %li", reader.file_name, reader.line_number);
  }
  return result;
}

static void draw_link(const map_geometry& map, const tree_link& l) {
  if (is_straight_link(l.x1, l.y1, l.x2, l.y2)) {
    screen_point from = cell_point(map, l.x1, l.y1);
    screen_point to = cell_point(map, l.x2, l.y2);
    line(from.x, from.y, to.x, to.y);
  } else {
    arc_shape shape = link_arc(map, l.x1, l.y1, l.x2, l.y2);
    arc(shape.x, shape.y, shape.start_angle, shape.end_angle, shape.radius);
  }
}

void draw_links(const map_source& source, const map_geometry& map) {
  line_reader reader{map_reading};
  // A map without its tree: the picture simply has no links.
  if (!open_map_source_if_there(reader, source)) return;

  float smallest = 3.37e38f, largest = 0.0f;
  while (read_data_line(reader, false)) {
    float w = read_link(reader).squared_length;
    if (w > largest) largest = w;
    if (w < smallest) smallest = w;
  }

  rewind_data_file(reader);
  setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
  setcolor(7);
  while (read_data_line(reader, false)) {
    tree_link l = read_link(reader);
    // A link within one cell has nothing to draw, but the first pass has already counted its
    // length in the range.
    if (l.x1 == l.x2 && l.y1 == l.y2) continue;
    // Equal lengths leave no range to scale over, so the links then keep the colour 7 set before
    // the loop.
    if (largest != smallest) setcolor(link_colour(l.squared_length, smallest, largest));
    draw_link(map, l);
  }
  check_second_reading(reader);
  close_data_file(reader);
}
