// The whole picture of a trained map, drawn from its three files.
//   draw_map   borders, links, frame and labels, in that order
#pragma once

#include "mapview/map_files.h"

void draw_map(const map_sources& sources);
