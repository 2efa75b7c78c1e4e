// vecps: a vector file charted on one PostScript page on the standard output, a row of cells
// per vector with its label, the file name under the chart; as a call, the same for values.
//   write_vectors  the second pass: every vector's cells and label on the page, the reader
//                  after the vector length line
//   measure_chart_values the first pass over values (vector_values.h, checked): the vector length
//                  (the report "Illegal vectorsize (%i)" outside 1 to 100), the number of
//                  vectors, the longest label line, every value noted on the scale
//   vecps_page     the page for values, with the bounds of -l and -u when given (lower_given,
//                  upper_given), discs for -c, the title that the page names under the chart
//                  (the file name); the same bytes as vecps writes for a file holding the same
//                  vectors, whose numbers the program reads in double precision. The scaling
//                  report's text into report when given.
#pragma once

#include <string>

#include "common/line_reader.h"
#include "common/value_scale.h"
#include "common/vector_values.h"
#include "vecps/measure.h"
#include "vecps/page.h"

void write_vectors(ps_page& page, line_reader& reader, int length, const value_scale& scale);
chart_measure measure_chart_values(const vector_values& vectors, value_scale& scale);
std::string vecps_page(const vector_values& vectors, value_scale bounds, bool discs,
                       const char* title, std::string* report = nullptr);
