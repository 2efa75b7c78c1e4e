// The PostScript map, formed in pieces at the end of the output stage.
//   ps_number         "%f" of a divisor; a value that "%f" would show as 0 is written as 1 so
//                     that the page still renders
//   write_ps_header   the five comment lines and the prolog with the grey divisor; the title
//                     is the input file name with control characters escaped
//   write_ps_borders  one "x y value r|u" line per difference-list entry
//   write_ps_link     one "x1 y1 x2 y2 length l" line of the link block
//   write_ps_link_end the end of the link block with linkmax
//   write_ps_label    one "x y (label) n" line
//   write_ps_end      the frame and showpage
#pragma once

#include <string>

#include "mapgen/heap_sort.h"

std::string ps_number(double value);
void write_ps_header(std::string& out, int map_size, const char* program, const char* input_name,
                     double grey_divisor);
void write_ps_borders(std::string& out, const difference_entry* list, size_t count);
void write_ps_link(std::string& out, int x1, int y1, int x2, int y2, float length);
void write_ps_link_end(std::string& out, float last_merge);
void write_ps_label(std::string& out, int x, int y, const char* label);
void write_ps_end(std::string& out, int map_size);
