// The labels of the vectors at their places, from the positions file.
//   draw_labels   checks the file's map size against the map's and writes every label
//                 centred on its position
#pragma once

#include "mapview/map_files.h"
#include "mapview/map_geometry.h"

void draw_labels(const map_source& source, const map_geometry& map);
