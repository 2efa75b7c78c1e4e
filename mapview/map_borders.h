// The borders between side-by-side cells, from the difference file.
//   draw_borders   reads the map size and fits the map to the screen, finds the largest
//                  difference in a first pass and draws every border in a second, over the
//                  same open file, which must read as in the first (line_reader.h); returns
//                  the geometry the other layers draw with
#pragma once

#include "mapview/map_files.h"
#include "mapview/map_geometry.h"

map_geometry draw_borders(const map_source& source);
