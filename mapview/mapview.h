// The map viewer: a trained map on the screen, from its three files or their bytes.
//   show_map         the screen session: start-up with the colour test, palette, the map, the
//                    key wait and the close
//   mapview_picture  mapview's picture as bytes (memory_picture.h) from the difference,
//                    spanning-tree and positions files' bytes, named as the reports name them:
//                    the same as BGI_PNG or BGI_SVG give for those files
#pragma once

#include <string>

#include "mapview/map_files.h"
#include "screen/memory_picture.h"

void show_map(const map_sources& sources);
std::string mapview_picture(const map_sources& sources, const picture_request& request);
