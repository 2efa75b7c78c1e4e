#include "mapview/map_borders.h"

#include <cmath>
#include <string>

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "mapview/map_files.h"

// The map size line, then the fitting of the map to the screen.
static map_geometry read_map_size(line_reader& reader) {
  read_data_line(reader, true);
  int size = parse_atoi(reader.line);
  if (size < 2) error_exit("Illegal mapsize in \"%s\"", reader.file_name);
  map_geometry map = fit_map(size, getmaxx(), getmaxy());
  if (map.cell < 1 && !*reader.file_name) error_exit("Mapsize %i too large for the screen", size);
  if (map.cell < 1) {
    error_exit("Mapsize %i in \"%s\" too large for the screen", size, reader.file_name);
  }
  return map;
}

// A value that is no finite number would make every colour of the map meaningless.
static float read_difference(line_reader& reader) {
  read_data_line(reader, true);
  float value = static_cast<float>(parse_atof(reader.line));
  if (!std::isfinite(value)) {
    if (in_second_reading(reader)) report_changed(reader);
    error_exit("Illegal difference in \"%s\" on line %li", reader.file_name, reader.line_number);
  }
  return value;
}

map_geometry draw_borders(const map_source& source) {
  line_reader reader{map_reading};
  open_map_source(reader, source);
  map_geometry map = read_map_size(reader);
  setlinestyle(SOLID_LINE, 0xFFFF, THICK_WIDTH);

  int s = map.size, c = map.cell;
  float largest = 0.0f;
  for (int k = 0; k < 2 * s * (s - 1); ++k) {
    float value = read_difference(reader);
    if (value > largest) largest = value;
  }

  rewind_data_file(reader);
  read_data_line(reader, true);
  // Block R: the vertical border between (X, Y) and (X+1, Y).
  for (int y = 1; y <= s; ++y) {
    for (int x = 1; x < s; ++x) {
      setcolor(border_colour(read_difference(reader), largest));
      line(map.x0 + c * x, map.y0 - c * (y - 1), map.x0 + c * x, map.y0 - c * y);
    }
  }
  // Block U: the horizontal border between (X, Y) and (X, Y+1).
  for (int x = 1; x <= s; ++x) {
    for (int y = 1; y < s; ++y) {
      setcolor(border_colour(read_difference(reader), largest));
      line(map.x0 + c * (x - 1), map.y0 - c * y, map.x0 + c * x, map.y0 - c * y);
    }
  }
  check_second_reading(reader);
  close_data_file(reader);
  return map;
}
