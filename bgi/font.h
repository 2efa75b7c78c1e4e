// The built-in 8x8 bitmap font as data: one picture of eight rows of eight pixels per character
// code (rows from the top, '#' a lit pixel), and the placeholder shown for a character the font
// lacks.
//   font_glyphs        the pictures, in ascending code order
//   placeholder_glyph  a crossed box, for every character without a picture
#pragma once

struct font_glyph {
  unsigned code;  // Unicode code point
  const char* rows[8];
};

extern const font_glyph font_glyphs[];
extern const int font_glyph_count;
extern const font_glyph placeholder_glyph;
