// vecview: the vectors of a vector file as rows of coloured cells on the graphics screen, or
// with -t as lines of shade characters on the standard output; as calls, the same for values.
//   measure_view_values   the first pass over values (vector_values.h, checked): the vector length,
//                    the number of vectors and the widest label line, every value noted on the
//                    scale
//   vector_rows      the second pass's output, one vector at a time: the text lines (shade
//                    characters, code page 437 or Unicode) or the cells and labels on the screen
//   add_row          one vector's values and label
//   open_vecview_screen  the start-up for the picture: the drawable check, the colour test,
//                    the layout, the palette
//   vecview_text     `vecview -t`'s lines and its scaling report for values, with the bounds of
//                    -l and -u when given (lower_given, upper_given): the same bytes as the
//                    program writes to a file or pipe for a file of the same vectors
//   vecview_picture  vecview's picture of the values as bytes (memory_picture.h), the same as
//                    BGI_PNG or BGI_SVG give for a file of the same vectors; the scaling report's
//                    text into report when given
#pragma once

#include <string>

#include "common/value_scale.h"
#include "common/vector_values.h"
#include "screen/memory_picture.h"
#include "vecview/measure.h"
#include "vecview/screen_grid.h"

struct vector_rows {
  const value_scale* scale = nullptr;
  bool text_mode = false;
  bool unicode = false;  // text mode: the shades as Unicode block characters
  bool escaped = false;  // text mode: the labels' control characters as escapes (a terminal)
  std::string text;      // text mode: the lines so far
  grid_layout layout;    // the screen: where the next row starts
  int x = 0, y = 0;
};

struct vecview_output {
  std::string text;
  std::string scaling;  // the scaling report
};

vector_measure measure_view_values(const vector_values& vectors, value_scale& scale);
void add_row(vector_rows& rows, const float* values, unsigned long length,
             const std::string& label);
grid_layout open_vecview_screen(const vector_measure& measure, const char* file_name);
vecview_output vecview_text(const vector_values& vectors, value_scale bounds);
std::string vecview_picture(const vector_values& vectors, value_scale bounds,
                            const picture_request& request, std::string* report = nullptr);
