// The drawing operations on pictures compared pixel for pixel with the expected PNG files in
// tests/golden/bgi, on the VGA and the EGA screen: lines of every octant and of the slopes whose
// steps tie, thick and dotted lines, arcs, bars and rectangles, and text in the nine
// justifications with UTF-8, Latin-1 and stray bytes. Each picture also reaches past the edges
// of both screens.
#include <gtest/gtest.h>

#include <string>

#include "bgi/bgi_fixture.h"
#include "bgi/graphics.h"
#include "tests/support/golden.h"

namespace {

void next_colour(int& colour) {
  colour = colour % 15 + 1;
  setcolor(colour);
}

void draw_lines() {
  int colour = 0;
  // A star from one centre through every octant, out and back in.
  const int star[][2] = {{100, 0},  {100, 17}, {100, 33}, {100, 50}, {100, 67}, {100, 100},
                         {67, 100}, {50, 100}, {33, 100}, {17, 100}, {0, 100}};
  for (const auto& d : star) {
    for (int sx : {1, -1}) {
      for (int sy : {1, -1}) {
        next_colour(colour);
        line(120, 120, 120 + sx * d[0], 120 + sy * d[1]);
        line(360 + sx * d[0], 120 + sy * d[1], 360, 120);
      }
    }
  }
  // Short lines whose error term meets a step exactly, in the four directions of each slope.
  const int ties[][2] = {{2, 1}, {1, 2}, {4, 2}, {2, 4}, {6, 3}, {3, 6}, {3, 1},
                         {1, 3}, {5, 3}, {3, 5}, {6, 4}, {4, 6}, {7, 3}, {8, 2}};
  int cell = 0;
  for (const auto& d : ties) {
    for (int sx : {1, -1}) {
      for (int sy : {1, -1}) {
        int x = 490 + cell % 8 * 18, y = 12 + cell / 8 * 18;
        next_colour(colour);
        line(x, y, x + sx * d[0], y + sy * d[1]);
        ++cell;
      }
    }
  }
  // Thick lines, mostly horizontal, mostly vertical and at 45 degrees, both ways.
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  const int thick[][4] = {{20, 250, 120, 250},  {20, 270, 120, 290},  {20, 300, 80, 360},
                          {140, 250, 140, 330}, {160, 330, 170, 250}, {200, 250, 190, 330}};
  for (const auto& t : thick) {
    next_colour(colour);
    line(t[0], t[1], t[2], t[3]);
    line(t[2] + 200, t[3], t[0] + 200, t[1]);
  }
  // Dotted lines of every length from 1 to 20 pixels, and dotted ones of other directions.
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  for (int length = 1; length <= 20; ++length) {
    next_colour(colour);
    line(440, 230 + 3 * length, 439 + length, 230 + 3 * length);
    line(470 + 3 * length, 230, 470 + 3 * length, 229 + length);
  }
  next_colour(colour);
  line(540, 300, 460, 330);
  line(460, 340, 540, 310);
  setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
  line(560, 250, 630, 300);
  line(600, 340, 600, 260);
  // A path of lineto calls from the current position.
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  next_colour(colour);
  moveto(250, 400);
  for (int i = 1; i <= 12; ++i) lineto(250 + 10 * i, 400 + (i % 2 ? 25 : 0) + i);
  // Across the edges of both screens, and from far outside.
  next_colour(colour);
  line(-30, 380, 40, 420);
  line(600, 360, 700, 440);
  line(300, -50, 350, 30);
  line(20, 330, 120, 520);
  line(-20000, 335, 20000, 345);
  line(-32000, -100, 32000, 470);
  line(-50, -50, -10, -5);
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  line(630, 470, 650, 490);
  line(500, 348, 560, 351);
}

void draw_arcs() {
  int colour = 0;
  const int ranges[][2] = {{0, 90},   {90, 180}, {180, 270}, {270, 360}, {300, 60},
                           {120, 30}, {-45, 45}, {0, 360},   {45, 46},   {200, 199}};
  int i = 0;
  for (const auto& r : ranges) {
    int x = 50 + i % 5 * 110, y = 50 + i / 5 * 110;
    next_colour(colour);
    arc(x, y, r[0], r[1], 40);
    arc(x, y, r[1], r[0], 20);
    ++i;
  }
  // Radii from 0 up, one pixel apart.
  for (int radius = 0; radius <= 12; ++radius) {
    next_colour(colour);
    arc(40 + 35 * radius, 265, 0, 360, radius);
  }
  // Thick arcs; the dotted style does not dot them.
  setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
  next_colour(colour);
  arc(580, 60, 10, 250, 30);
  arc(580, 170, 90, 0, 1);
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  next_colour(colour);
  arc(580, 170, 0, 300, 35);
  // Across the edges of both screens.
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  next_colour(colour);
  arc(630, 300, 0, 360, 30);
  arc(5, 320, 0, 360, 25);
  arc(320, 345, 0, 360, 60);
  arc(320, -900, 0, 360, 1000);
  arc(100, 470, 0, 180, 20);
  arc(200, 200, 0, 90, -5);
}

void draw_bars() {
  // A bar in every fill colour, and the empty pattern, which fills with the background.
  setfillstyle(SOLID_FILL, 15);
  bar(0, 0, 639, 9);
  for (int c = 0; c < 16; ++c) {
    setfillstyle(SOLID_FILL, c);
    bar(10 + 38 * c, 20, 40 + 38 * c, 50);
  }
  setfillstyle(0, 14);
  bar(20, 2, 60, 7);
  // Reversed corners, a pixel, a row and a column.
  setfillstyle(SOLID_FILL, 9);
  bar(90, 100, 20, 70);
  bar(100, 70, 100, 70);
  bar(110, 70, 150, 70);
  bar(160, 70, 160, 100);
  // Rectangles: solid, dotted, thick, thick and dotted, reversed, one pixel high, sharing sides.
  int colour = 0;
  const int styles[][2] = {{SOLID_LINE, NORM_WIDTH},
                           {DOTTED_LINE, NORM_WIDTH},
                           {SOLID_LINE, THICK_WIDTH},
                           {DOTTED_LINE, THICK_WIDTH}};
  int i = 0;
  for (const auto& s : styles) {
    setlinestyle(s[0], 0, s[1]);
    next_colour(colour);
    rectangle(200 + 100 * i, 70, 270 + 100 * i, 130);
    rectangle(275 + 100 * i, 180, 205 + 100 * i, 140);
    rectangle(200 + 100 * i, 190, 270 + 100 * i, 190);
    ++i;
  }
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  setcolor(5);
  for (int r = 0; r < 4; ++r) {
    for (int k = 0; k < 6; ++k) rectangle(20 + 29 * k, 220 + 15 * r, 49 + 29 * k, 235 + 15 * r);
  }
  // Across the edges of both screens.
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(SOLID_FILL, 3);
  bar(-20, 300, 30, 330);
  bar(600, 330, 700, 400);
  bar(300, 340, 340, 500);
  setcolor(12);
  rectangle(-10, 360, 60, 470);
  rectangle(620, 200, 660, 240);
  rectangle(400, 320, 450, 600);
}

void mark(int x, int y) {
  setcolor(12);
  line(x, y, x, y);
  setcolor(15);
}

void draw_text() {
  // The nine justifications around their marked reference points.
  int i = 0;
  for (int vertical : {TOP_TEXT, CENTER_TEXT, BOTTOM_TEXT}) {
    for (int horizontal : {LEFT_TEXT, CENTER_TEXT, RIGHT_TEXT}) {
      int x = 100 + 200 * (i % 3), y = 20 + 25 * (i / 3);
      settextjustify(horizontal, vertical);
      setcolor(15);
      outtextxy(x, y, "Just");
      mark(x, y);
      ++i;
    }
  }
  settextjustify(LEFT_TEXT, TOP_TEXT);
  // Every printable ASCII character.
  std::string ascii;
  for (int c = 0x20; c < 0x7F; ++c) ascii += static_cast<char>(c);
  setcolor(11);
  outtextxy(0, 100, ascii.substr(0, 48).c_str());
  outtextxy(0, 110, ascii.substr(48).c_str());
  // The Latin letters as Latin-1 bytes and as UTF-8.
  std::string latin1, utf8;
  for (int c = 0xC0; c <= 0xFF; ++c) {
    latin1 += static_cast<char>(c);
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
  }
  setcolor(10);
  outtextxy(0, 130, latin1.substr(0, 32).c_str());
  outtextxy(0, 140, latin1.substr(32).c_str());
  outtextxy(300, 130, utf8.substr(0, 64).c_str());
  outtextxy(300, 140, utf8.substr(64).c_str());
  // Texts that are not UTF-8, each byte a character: stray lead and continuation bytes, a
  // sequence cut short, an overlong form, an encoded surrogate; and characters the font lacks.
  const char* const strays[] = {
      ("ab\xC3\xC3"
       "cd"),
      "\x80x\xBF",
      "caf\xC3",
      "\xC3(",
      "\xC0\xAF",
      "\xED\xA0\x80",
      "\xE6\x97",
      "caf\xC3\xA9 caf\xE9",
      "\xE2\x98\xBA \xF0\x9F\x98\x80 \xE6\x97\xA5 \x01\x7F",
      "\xF4\x90\x80\x80",
  };
  int row = 0;
  setcolor(14);
  for (const char* text : strays) {
    outtextxy(0, 160 + 10 * row, text);
    settextjustify(RIGHT_TEXT, CENTER_TEXT);
    outtextxy(639, 160 + 10 * row, text);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    ++row;
  }
  // Across the edges of both screens.
  setcolor(13);
  outtextxy(-12, 300, "left edge");
  settextjustify(RIGHT_TEXT, TOP_TEXT);
  outtextxy(650, 300, "right edge");
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  outtextxy(320, 349, "EGA bottom");
  outtextxy(320, 479, "VGA bottom");
  outtextxy(320, -2, "top");
}

using BgiGolden = BgiTest;

TEST_F(BgiGolden, PrimitivesOnBothScreens) {
  const struct {
    const char* name;
    void (*draw)();
  } pictures[] = {
      {"lines", draw_lines}, {"arcs", draw_arcs}, {"bars", draw_bars}, {"text", draw_text}};
  for (const auto& p : pictures) {
    for (const char* adapter : {"vga", "ega"}) {
      SCOPED_TRACE(std::string(p.name) + " on " + adapter);
      open_screen(adapter);
      p.draw();
      bioskey(0);
      ASSERT_EQ(graphresult(), grOk);
      expect_golden_picture(png_path, std::string("bgi/") + p.name + "_" + adapter + ".png");
    }
  }
}

}  // namespace
