// The first pass of vecps over the vector file: the vector length, the number of vectors, the
// longest label line, and every value noted on the value scale. It ends with an error report
// for anything that would spoil the page, before any of the page is written.
//   measure_vectors  the vector length from the first meaningful line as atoi reads it
//                    ("Illegal vectorsize (%s)" outside 1 to 100, or without such a line;
//                    "Vectorsize expected" naming the file and the line when the number is
//                    followed directly by another character than a blank), then the vectors:
//                    a label line, then one value line per component
#pragma once

#include "common/line_reader.h"
#include "common/value_scale.h"

struct chart_measure {
  int length = 0;          // vector length, 1 to 100
  long count = 0;          // number of vectors
  long longest_label = 0;  // characters of the longest label line
};

chart_measure measure_vectors(line_reader& reader, value_scale& scale);
