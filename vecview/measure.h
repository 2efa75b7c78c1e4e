// The two passes of vecview over the vector file share their reading rules:
//   read_vector_length  the first meaningful line converted as " %u" reads it, computed wide;
//                       a line that does not begin with an unsigned number, or whose number
//                       is followed directly by another character than a blank, ends with the
//                       report "Vectorsize expected" naming the file and the line
//   first_word          the label: the first word of a label line
//   read_value          the next value line as " %f" reads it; a line without a finite number
//                       ends with the "Missing value" report naming the vector, or in the
//                       second reading with the reader's changed report
//   measure_vectors     the first pass: number of vectors, the widest label line in the 8x8
//                       font, every value noted on the value scale
#pragma once

#include <string>

#include "common/line_reader.h"
#include "common/value_scale.h"

struct vector_measure {
  unsigned long length = 0;  // vector length
  long count = 0;            // number of vectors
  long label_width = 0;      // textwidth of the widest label line, whole line
};

unsigned long read_vector_length(line_reader& reader);
std::string first_word(const char* line);
float read_value(line_reader& reader, const std::string& label);
void measure_vectors(line_reader& reader, vector_measure& measure, value_scale& scale);
