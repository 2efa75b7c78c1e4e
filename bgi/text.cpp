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
#include "common/utf8.h"

namespace {

constexpr int cell = 8;

bool is_utf8(const unsigned char* text) {
  unsigned code = 0;
  while (*text) {
    int length = utf8_sequence(text, &code);
    if (length == 0) return false;
    text += length;
  }
  return true;
}

// The number of characters of a text: in UTF-8 the bytes that begin a sequence.
size_t character_count(const unsigned char* text, bool utf8) {
  size_t count = 0;
  for (; *text; ++text) count += !utf8 || (*text & 0xC0) != 0x80;
  return count;
}

// The character at text as a code point; text moves on past it.
unsigned next_character(const unsigned char*& text, bool utf8) {
  unsigned code = *text;
  text += utf8 ? utf8_sequence(text, &code) : 1;
  return code;
}

const font_glyph& glyph_of(unsigned code) {
  const font_glyph* end = font_glyphs + font_glyph_count;
  const font_glyph* found = std::lower_bound(
      font_glyphs, end, code, [](const font_glyph& g, unsigned c) { return g.code < c; });
  if (found != end && found->code == code) return *found;
  return placeholder_glyph;
}

// The glyph's cell with its top left corner at (left, top), where it lies within visible.
void draw_glyph(long long left, long long top, const font_glyph& glyph, const screen_box& visible) {
  long long first_row = std::max(visible.top - top, 0LL);
  long long last_row = std::min(visible.bottom - top, static_cast<long long>(cell) - 1);
  long long first_column = std::max(visible.left - left, 0LL);
  long long last_column = std::min(visible.right - left, static_cast<long long>(cell) - 1);
  for (long long row = first_row; row <= last_row; ++row) {
    for (long long column = first_column; column <= last_column; ++column) {
      if (glyph.rows[row][column] == '#') {
        put_pixel(static_cast<int>(left + column), static_cast<int>(top + row), bgi_screen.color);
      }
    }
  }
}

}  // namespace

std::vector<unsigned> characters_of(const char* textstring) {
  auto text = reinterpret_cast<const unsigned char*>(textstring);
  bool utf8 = is_utf8(text);
  std::vector<unsigned> codes;
  while (*text) codes.push_back(next_character(text, utf8));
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
  auto text = reinterpret_cast<const unsigned char*>(textstring);
  size_t characters = character_count(text, is_utf8(text));
  if (characters > static_cast<size_t>(INT_MAX / cell)) return INT_MAX;
  return static_cast<int>(characters) * cell;
}

// Left and top put the text's first column and row at (x, y); right and bottom put its last
// ones just before x and y; centre puts the middle of the text there. Only the characters
// whose cells reach the screen are drawn.
void outtextxy(int x, int y, const char* textstring) {
  auto text = reinterpret_cast<const unsigned char*>(textstring);
  bool utf8 = is_utf8(text);
  long long width = static_cast<long long>(character_count(text, utf8)) * cell;
  long long left = x;
  if (bgi_screen.horizontal == CENTER_TEXT) left = x - width / 2;
  if (bgi_screen.horizontal == RIGHT_TEXT) left = x - width;
  long long top = y;
  if (bgi_screen.vertical == CENTER_TEXT) top -= cell / 2;
  if (bgi_screen.vertical == BOTTOM_TEXT) top -= cell;
  screen_box visible{left, top, left + width - 1, top + cell - 1};
  if (!clip_to_screen(visible)) return;
  long long first = (visible.left - left) / cell, last = (visible.right - left) / cell;
  std::vector<unsigned> drawn;  // for the SVG picture, which holds what the screen shows
  for (long long i = 0; i <= last; ++i) {
    unsigned code = next_character(text, utf8);
    if (i < first) continue;
    draw_glyph(left + i * cell, top, glyph_of(code), visible);
    drawn.push_back(code);
  }
  svg_text(static_cast<int>(left + first * cell), static_cast<int>(top), drawn, bgi_screen.color);
}
