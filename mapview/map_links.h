// The links of the minimal spanning tree, from the spanning-tree file when there is one.
//   draw_links   finds the range of squared link lengths in a first pass and draws every
//                link between two cells in a second: a straight line between neighbouring
//                rows or columns, an arc otherwise, brighter the shorter it is. The second
//                pass reads the same open file, which must read as in the first
//                (line_reader.h)
#pragma once

#include "mapview/map_files.h"
#include "mapview/map_geometry.h"

void draw_links(const map_source& source, const map_geometry& map);
