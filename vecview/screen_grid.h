// The screen picture of vecview: a grid of value cells from the top left corner, a row per
// vector, with the label right of its row.
//   check_drawable  a file without vectors or with vector length 0 has no grid: error report
//   grid_layout_of  the cell size for the screen and the file; a grid that cannot get one
//                   pixel per value or per vector ends with an error report
//   draw_cell       the cell at (x, y) in the colour of its scaled value, outlined in black
//                   with a dotted colour-5 line over it
//   draw_label      the label in colour 15 right of a row whose cells end at x
#pragma once

#include <string>

#include "vecview/measure.h"

struct grid_layout {
  int cell_width = 0;
  int cell_height = 0;
};

void check_drawable(const vector_measure& measure, const char* file_name);
grid_layout grid_layout_of(const vector_measure& measure, int max_x, int max_y,
                           const char* file_name);
void draw_cell(int x, int y, const grid_layout& layout, float s);
void draw_label(int x, int y, const grid_layout& layout, const std::string& label);
