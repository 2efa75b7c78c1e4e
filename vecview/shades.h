// The levels of scaled values and the shade characters of text mode.
//   level_of          first + floor((last - first + 1) * s), at most last, for s in [0, 1]
//   terminal_shades   true when the standard output is a terminal whose locale uses UTF-8
//   add_shade_cell    "|" and the three shade characters of a level 0 to 12: code page 437
//                     bytes, or the same shades as Unicode block characters in UTF-8
#pragma once

#include <string>

int level_of(float s, int first, int last);
bool terminal_shades();
void add_shade_cell(std::string& out, int level, bool unicode);
