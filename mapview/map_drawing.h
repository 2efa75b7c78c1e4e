// The whole picture of a trained map, drawn from the files that share one base name.
//   draw_map   borders, links, frame and labels, in that order
#pragma once

void draw_map(const char* base);
