#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>

#include "bgi/bgi_fixture.h"
#include "bgi/graphics.h"

using pixels = std::vector<std::pair<int, int>>;
using TextTest = BgiTest;

namespace {

pixels shifted(const pixels& from, int dx, int dy) {
  pixels to;
  for (auto [x, y] : from) to.emplace_back(x + dx, y + dy);
  return to;
}

}  // namespace

TEST_F(TextTest, WidthIsEightPixelsACharacter) {
  struct {
    const char* text;
    int width;
  } cases[] = {
      {"", 0},
      {"cat", 24},
      {"      ", 48},
      {"caf\xC3\xA9", 32},               // UTF-8: é is one character
      {"\xE6\x97\xA5\xE6\x9C\xAC", 16},  // two characters of three bytes
      {"caf\xE9", 32},                   // Latin-1 byte
      {"\xC3(", 16},                     // not UTF-8: each byte a character
      {"\xED\xA0\x80", 24},              // an encoded surrogate is not UTF-8
      {"\xC0\xAF", 16},                  // nor is an overlong form
  };
  for (const auto& c : cases) EXPECT_EQ(textwidth(c.text), c.width) << c.text;
}

TEST_F(TextTest, NineJustificationsAroundTheReferencePoint) {
  outtextxy(0, 0, "Hi");
  pixels reference = lit_pixels();  // left and top: the text's cells span x 0..15, y 0..7
  ASSERT_FALSE(reference.empty());
  struct {
    int horizontal, vertical, left, top;
  } cases[] = {
      {LEFT_TEXT, TOP_TEXT, 100, 50},     {CENTER_TEXT, TOP_TEXT, 92, 50},
      {RIGHT_TEXT, TOP_TEXT, 84, 50},     {LEFT_TEXT, CENTER_TEXT, 100, 46},
      {CENTER_TEXT, CENTER_TEXT, 92, 46}, {RIGHT_TEXT, CENTER_TEXT, 84, 46},
      {LEFT_TEXT, BOTTOM_TEXT, 100, 42},  {CENTER_TEXT, BOTTOM_TEXT, 92, 42},
      {RIGHT_TEXT, BOTTOM_TEXT, 84, 42},
  };
  for (const auto& c : cases) {
    open_screen("");
    settextjustify(c.horizontal, c.vertical);
    outtextxy(100, 50, "Hi");
    EXPECT_EQ(lit_pixels(), shifted(reference, c.left, c.top))
        << "justification " << c.horizontal << ", " << c.vertical;
  }
}

TEST_F(TextTest, RefusedJustificationKeepsTheOldOne) {
  settextjustify(RIGHT_TEXT, CENTER_TEXT);
  settextjustify(3, TOP_TEXT);
  EXPECT_EQ(graphresult(), grError);
  settextjustify(LEFT_TEXT, -1);
  EXPECT_EQ(graphresult(), grError);
  outtextxy(100, 50, "A");
  for (auto [x, y] : lit_pixels()) {
    EXPECT_TRUE(x >= 92 && x < 100 && y >= 46 && y < 54) << x << "," << y;
  }
}

// The picture of one character drawn at the top left corner.
pixels drawn(const char* text) {
  closegraph();
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, nullptr);
  outtextxy(0, 0, text);
  return lit_pixels();
}

TEST_F(TextTest, EveryPrintableCharacterHasItsOwnGlyph) {
  std::set<pixels> seen;
  for (int c = 0x21; c <= 0x7E; ++c) {
    char text[2] = {static_cast<char>(c), 0};
    pixels glyph = drawn(text);
    EXPECT_FALSE(glyph.empty()) << text;
    EXPECT_TRUE(seen.insert(glyph).second) << text << " looks like another character";
    for (auto [x, y] : glyph) EXPECT_TRUE(x < 8 && y < 8) << text;
  }
  EXPECT_TRUE(drawn(" ").empty());
}

TEST_F(TextTest, LatinLettersReadAlikeFromUtf8AndLatin1) {
  pixels placeholder = drawn("\xE2\x98\xBA");  // U+263A, not in the font
  EXPECT_FALSE(placeholder.empty());
  std::set<pixels> seen;
  for (int c = 0xC0; c <= 0xFF; ++c) {
    char latin1[2] = {static_cast<char>(c), 0};
    char utf8[3] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F)), 0};
    pixels glyph = drawn(latin1);
    EXPECT_EQ(drawn(utf8), glyph) << c;
    EXPECT_NE(glyph, placeholder) << c;
    EXPECT_TRUE(seen.insert(glyph).second) << c << " looks like another letter";
  }
}

TEST_F(TextTest, MissingCharactersShowThePlaceholder) {
  pixels placeholder = drawn("\xE2\x98\xBA");
  EXPECT_FALSE(placeholder.empty());
  EXPECT_EQ(drawn("\x01"), placeholder);
  EXPECT_EQ(drawn("\xF0\x9F\x98\x80"), placeholder);  // U+1F600
  EXPECT_EQ(drawn("a\xE2\x98\xBA"), [&] {
    pixels both = drawn("a");
    for (auto p : shifted(placeholder, 8, 0)) both.push_back(p);
    std::sort(both.begin(), both.end(), [](auto a, auto b) {
      return a.second != b.second ? a.second < b.second : a.first < b.first;
    });
    return both;
  }());
}

// A text across an edge of the screen shows the part of it that lies on the screen.
TEST_F(TextTest, TextIsCutAtTheScreenEdges) {
  outtextxy(100, 100, "Cut!");
  pixels whole = lit_pixels();
  struct {
    int x, y;
  } places[] = {{-13, 100}, {620, 100}, {100, -5}, {100, 476}, {-20, -3}, {630, 477}};
  for (const auto& p : places) {
    open_screen("");
    outtextxy(p.x, p.y, "Cut!");
    pixels expected;
    for (auto [x, y] : shifted(whole, p.x - 100, p.y - 100)) {
      if (x >= 0 && x <= getmaxx() && y >= 0 && y <= getmaxy()) expected.emplace_back(x, y);
    }
    EXPECT_EQ(lit_pixels(), expected) << p.x << "," << p.y;
  }
}

// A text millions of characters long shows the characters that reach the screen, as a short
// text of just those characters would, in every justification.
TEST_F(TextTest, LongTextsShowTheirCharactersOnTheScreen) {
  const long long count = 1 << 22;
  std::string digits;
  for (long long i = 0; i < count; ++i) digits += static_cast<char>('0' + i * 7 % 10);
  // UTF-8: each two-byte character is one cell.
  std::string accents;
  for (long long i = 0; i < count - 3; ++i) accents += i % 2 ? "\xC3\xA9" : "\xC3\xBC";
  accents += "end";
  struct {
    const std::string* text;
    int horizontal, x;
    std::string shown;  // the characters that reach the screen, from x = 0
  } cases[] = {
      {&digits, RIGHT_TEXT, 80, digits.substr(count - 10)},
      {&digits, CENTER_TEXT, 320, digits.substr(count / 2 - 40, 80)},
      {&digits, LEFT_TEXT, static_cast<int>(80 - 8 * count), digits.substr(count - 10)},
      {&accents, LEFT_TEXT, static_cast<int>(56 - 8 * count), accents.substr(accents.size() - 11)},
  };
  for (const auto& c : cases) {
    open_screen("");
    outtextxy(0, 200, c.shown.c_str());
    pixels expected = lit_pixels();
    ASSERT_FALSE(expected.empty());
    open_screen("");
    settextjustify(c.horizontal, TOP_TEXT);
    outtextxy(c.x, 200, c.text->c_str());
    EXPECT_EQ(lit_pixels(), expected) << "justification " << c.horizontal;
  }
  // Far off the screen, at the ends of the int range, nothing is drawn.
  open_screen("");
  for (int horizontal : {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT}) {
    for (int vertical : {BOTTOM_TEXT, CENTER_TEXT, TOP_TEXT}) {
      settextjustify(horizontal, vertical);
      outtextxy(INT_MIN, 100, digits.c_str());
      outtextxy(INT_MAX, 100, digits.c_str());
      outtextxy(100, INT_MIN, digits.c_str());
      outtextxy(100, INT_MAX, digits.c_str());
    }
  }
  EXPECT_EQ(lit_pixels(), pixels{});
}
