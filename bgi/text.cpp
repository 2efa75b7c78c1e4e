// Text in the built-in 8x8 font. A text is bytes: when it is valid UTF-8 each character takes
// one 8-pixel cell, otherwise each byte does, bytes above 0x7F read as Latin-1.
#include <algorithm>
#include <climits>
#include <vector>

#include "bgi/back_ends.h"
#include "bgi/characters.h"
#include "bgi/font.h"
#include "bgi/graphics.h"
#include "bgi/screen_state.h"

namespace {

constexpr int cell = 8;

// The length of the UTF-8 sequence at text, or 0 when none begins there (overlong forms,
// surrogates and code points past U+10FFFF included).
int utf8_sequence(const unsigned char* text, unsigned* code) {
  unsigned c = text[0];
  int length;
  unsigned minimum;
  if (c < 0x80) {
    *code = c;
    return 1;
  } else if ((c & 0xE0) == 0xC0) {
    length = 2;
    minimum = 0x80;
    *code = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    length = 3;
    minimum = 0x800;
    *code = c & 0x0F;
  } else if ((c & 0xF8) == 0xF0) {
    length = 4;
    minimum = 0x10000;
    *code = c & 0x07;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    if ((text[i] & 0xC0) != 0x80) return 0;
    *code = (*code << 6) | (text[i] & 0x3F);
  }
  if (*code < minimum || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) return 0;
  return length;
}

bool is_utf8(const unsigned char* text) {
  unsigned code = 0;
  while (*text) {
    int length = utf8_sequence(text, &code);
    if (length == 0) return false;
    text += length;
  }
  return true;
}

const font_glyph& glyph_of(unsigned code) {
  const font_glyph* end = font_glyphs + font_glyph_count;
  const font_glyph* found = std::lower_bound(
      font_glyphs, end, code, [](const font_glyph& g, unsigned c) { return g.code < c; });
  if (found != end && found->code == code) return *found;
  return placeholder_glyph;
}

void draw_glyph(int left, int top, const font_glyph& glyph) {
  for (int row = 0; row < cell; ++row) {
    for (int column = 0; column < cell; ++column) {
      if (glyph.rows[row][column] == '#') put_pixel(left + column, top + row, bgi_screen.color);
    }
  }
}

}  // namespace

std::vector<unsigned> characters_of(const char* textstring) {
  auto text = reinterpret_cast<const unsigned char*>(textstring);
  std::vector<unsigned> codes;
  if (is_utf8(text)) {
    unsigned code = 0;
    while (*text) {
      text += utf8_sequence(text, &code);
      codes.push_back(code);
    }
  } else {
    for (; *text; ++text) codes.push_back(*text);
  }
  return codes;
}

void settextjustify(int horiz, int vert) {
  if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) {
    bgi_result = grError;
    return;
  }
  bgi_screen.horizontal = horiz;
  bgi_screen.vertical = vert;
}

// A text too long for an int of pixels is as wide as the largest int.
int textwidth(const char* textstring) {
  size_t characters = characters_of(textstring).size();
  if (characters > static_cast<size_t>(INT_MAX / cell)) return INT_MAX;
  return static_cast<int>(characters) * cell;
}

// Left and top put the text's first column and row at (x, y); right and bottom put its last
// ones just before x and y; centre puts the middle of the text there.
void outtextxy(int x, int y, const char* textstring) {
  std::vector<unsigned> codes = characters_of(textstring);
  int width = static_cast<int>(codes.size()) * cell;
  int left = x;
  if (bgi_screen.horizontal == CENTER_TEXT) left = x - width / 2;
  if (bgi_screen.horizontal == RIGHT_TEXT) left = x - width;
  int top = y;
  if (bgi_screen.vertical == CENTER_TEXT) top = y - cell / 2;
  if (bgi_screen.vertical == BOTTOM_TEXT) top = y - cell;
  svg_text(left, top, codes, bgi_screen.color);
  for (unsigned code : codes) {
    draw_glyph(left, top, glyph_of(code));
    left += cell;
  }
}
