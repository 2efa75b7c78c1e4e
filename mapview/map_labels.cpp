/*
 * Puts the text of each positions line on the screen at the cell point of its two numbers, after
 * the first data line has matched the map's size.
 */
#include "mapview/map_labels.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "mapview/map_files.h"

void draw_labels(const map_source& source, const map_geometry& map) {
  const char* name = source.name.c_str();
  line_reader reader{map_reading};
  open_map_source(reader, source);
  read_data_line(reader, true);
  if (parse_atoi(reader.line) != map.size) error_exit("Wrong mapsize in \"%s\"", name);

  while (read_data_line(reader, false)) {
    float x = 0.0f, y = 0.0f;
    int used = 0;
    // A line without its two numbers would have no place to put its label.
    if (sscanf(reader.line, "%f %f%n", &x, &y, &used) != 2 || !std::isfinite(x) ||
        !std::isfinite(y)) {
      error_exit("Illegal position in \"%s\" on line %li", name, reader.line_number);
    }
    char* label = reader.line;
    // The ranges overlap, hence memmove, and the + 1 takes the terminating zero along. For "2.5 2
    // x # note" used is 5, which leaves " x # note" for trim_line.
    memmove(label, label + used, reader.length - static_cast<size_t>(used) + 1);
    trim_line(label, map_reading.comments);
    screen_point at = cell_point(map, x, y);
    outtextxy(at.x, at.y, label);
  }
  close_data_file(reader);
}
