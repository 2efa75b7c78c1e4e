// The PostScript page of vecps, formed in memory as it goes (or, with a held output, held in its
// temporary file vector by vector) and written whole at the end.
//   ps_page            the page's bytes so far, and the label of the vector being written
//   write_page_start   header comments, the title and the prolog with the cell procedure v
//                      of the mode (grey squares, or discs with -c); program is the name in
//                      the Creator line
//   start_vector       keeps the label line, escaped, for the end of the vector
//   write_value        one "%f v" line for a scaled value
//   end_vector         the "(label) l" line and the empty line that end a vector; the page so
//                      far into the held output, when there is one and the page has grown
//   write_page_end     the title line and showpage
#pragma once

#include <string>

#include "vecps/measure.h"

struct held_output;

struct ps_page {
  std::string text;
  std::string label_text;       // "(escaped label) l\n\n", its storage kept between vectors
  held_output* held = nullptr;  // where the page goes as it grows (held_output.h), or none
};

void write_page_start(ps_page& page, const chart_measure& measure, const char* file_name,
                      bool circles, const char* program);
void start_vector(ps_page& page, const char* label);
void write_value(ps_page& page, float scaled);
void end_vector(ps_page& page);
void write_page_end(ps_page& page);
