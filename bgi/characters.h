// How the font reads a text. A text is bytes: when they are valid UTF-8 each character is one
// code point, otherwise each byte is one, bytes above 0x7F read as Latin-1.
//   characters_of   the code points of a text, one for each 8-pixel cell
#pragma once

#include <vector>

std::vector<unsigned> characters_of(const char* textstring);
