// The PostScript page of vecps on the standard output, written through one large buffer in
// big blocks, with no printf per value.
//   write_page_start   header comments, the title and the prolog with the cell procedure v
//                      of the mode (grey squares, or discs with -c)
//   start_vector       keeps the label line, escaped, for the end of the vector
//   write_value        one "%f v" line for a scaled value
//   end_vector         the "(label) l" line and the empty line that end a vector
//   write_page_text    a piece of the page formatted elsewhere, in its place
//   write_page_end     the title line and showpage; everything is written out, and a write
//                      error ends with an error report
//   format_value_line  the "%f v" line of a scaled value into out (value_line_room bytes)
//   format_label_line  the "(label) l" line and its empty line, the label escaped, into out
#pragma once

#include <cstddef>
#include <string>

#include "vecps/measure.h"

// format_fixed writes at most 320 bytes; " v\n" follows.
constexpr size_t value_line_room = 320 + 3;

void write_page_start(const vector_measure& measure, const char* file_name, bool circles);
void start_vector(const char* label);
void write_value(float scaled);
void end_vector();
void write_page_text(const char* text, size_t length);
void write_page_end();
size_t format_value_line(float scaled, char* out);
void format_label_line(std::string& out, const char* label);
