// The PostScript page of vecps on the standard output, written through one large buffer in
// big blocks, with no printf per value.
//   write_page_start   header comments, the title and the prolog with the cell procedure v
//                      of the mode (grey squares, or discs with -c)
//   start_vector       keeps the label line, escaped, for the end of the vector
//   write_value        one "%f v" line for a scaled value
//   end_vector         the "(label) l" line and the empty line that end a vector
//   write_page_end     the title line and showpage; everything is written out, and a write
//                      error ends with an error report
#pragma once

#include "vecps/measure.h"

void write_page_start(const vector_measure& measure, const char* file_name, bool circles);
void start_vector(const char* label);
void write_value(float scaled);
void end_vector();
void write_page_end();
