#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "bgi/bgi_fixture.h"
#include "bgi/graphics.h"
#include "bgi/svg_text.h"
#include "tests/support/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/svg_picture.h"

namespace {

// The graphics layer writing both pictures, the SVG beside the PNG.
class SvgTest : public BgiTest {
 protected:
  void SetUp() override {
    BgiTest::SetUp();
    svg_path = directory + "/picture.svg";
    setenv("BGI_SVG", svg_path.c_str(), 1);
    open_screen("");
  }
  void TearDown() override {
    unsetenv("BGI_SVG");
    bgi_window_title = "";
    BgiTest::TearDown();
  }
  // The key wait writes both files; the SVG is then read back.
  std::string written_svg() {
    bioskey(0);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(xml_problems(svg_path), "");
    return read_file(svg_path);
  }
  std::string svg_path;
};

// Pixels where the rendering shows another colour than the PNG, beyond rounding.
int pixels_differing(const picture& png, const picture& rendered) {
  if (png.width != rendered.width || png.height != rendered.height) return -1;
  int count = 0;
  for (size_t i = 0; i < png.pixels.size(); ++i) {
    rgb a = png.pixels[i], b = rendered.pixels[i];
    count += std::max({std::abs(a.red - b.red), std::abs(a.green - b.green),
                       std::abs(a.blue - b.blue)}) > 8;
  }
  return count;
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// The text of an XPath expression over the file, as xmllint decodes it.
std::string xpath_text(const std::string& path, const std::string& expression) {
  std::string text = run_program("/usr/bin/xmllint", {"--xpath", expression, path}).out;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

}  // namespace

// Lines along the axes, bars and rectangles cover whole pixels, so the rendering is the PNG
// exactly. The colours are those of the registers at the key wait, not at the drawing.
TEST_F(SvgTest, AxisAlignedDrawingFallsExactlyOnThePixels) {
  struct {
    int style, thickness, color;
    std::vector<std::array<int, 4>> lines;  // corners of rectangles when rectangles is set
    bool rectangles;
  } groups[] = {
      {SOLID_LINE,
       NORM_WIDTH,
       1,
       {{10, 10, 100, 10},
        {100, 20, 10, 20},
        {20, 30, 20, 120},
        {30, 120, 30, 30},
        {40, 40, 40, 40}},
       false},
      // The dots start at the first end point, the right one of the second line.
      {DOTTED_LINE,
       NORM_WIDTH,
       2,
       {{50, 40, 150, 40}, {151, 45, 50, 45}, {55, 50, 55, 150}, {60, 55, 60, 55}},
       false},
      {DOTTED_LINE, NORM_WIDTH, 2, {{70, 60, 131, 101}}, true},
      {SOLID_LINE,
       THICK_WIDTH,
       3,
       {{200, 10, 300, 10}, {200, 20, 200, 120}, {210, 30, 210, 30}},
       false},
      {DOTTED_LINE, THICK_WIDTH, 4, {{220, 30, 321, 30}, {230, 141, 230, 40}}, false},
      {DOTTED_LINE, THICK_WIDTH, 4, {{250, 60, 303, 121}}, true},
  };
  for (const auto& g : groups) {
    setlinestyle(g.style, 0, g.thickness);
    setcolor(g.color);
    for (const auto& [a, b, c, d] : g.lines) {
      if (g.rectangles) {
        rectangle(a, b, c, d);
      } else {
        line(a, b, c, d);
      }
    }
  }
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  setfillstyle(SOLID_FILL, 5);
  bar(400, 10, 500, 100);
  bar(520, 150, 460, 110);  // corners in either order
  setfillstyle(SOLID_FILL, 6);
  bar(450, 50, 470, 70);
  setfillstyle(0, 6);  // pattern 0 fills with the background
  bar(410, 20, 420, 30);
  setfillstyle(SOLID_FILL, 5);
  bar(480, 20, 490, 30);
  setcolor(7);
  rectangle(405, 15, 495, 95);
  setcolor(0);
  line(400, 60, 500, 60);
  setcolor(9);
  line(0, 479, 639, 479);
  line(639, 0, 639, 479);
  setfillstyle(SOLID_FILL, 10);
  bar(-10, 300, 5, 310);
  setrgbpalette(1, 10, 20, 30);  // colour 1 selects register 1
  setrgbpalette(57, 63, 0, 40);  // colour 9 selects register 57
  written_svg();
  picture png = read_png(png_path);
  EXPECT_EQ(pixels_differing(png, render_svg(svg_path)), 0);
  EXPECT_EQ(png.at(10, 10), register_rgb(10, 20, 30));
  EXPECT_EQ(png.at(0, 479), register_rgb(63, 0, 40));
}

TEST_F(SvgTest, EveryScreenGivesItsSizeAndItsColours) {
  struct {
    const char* adapter;
    int height;
  } cases[] = {{"vga", 480}, {"ega", 350}, {"cga", 200}};
  for (const auto& c : cases) {
    open_screen(c.adapter);
    setfillstyle(SOLID_FILL, 15);
    bar(100, 100, 199, c.height - 1);
    line(0, 0, 639, 0);
    std::string svg = written_svg();
    std::string size = "width=\"640\" height=\"" + std::to_string(c.height) +
                       "\" viewBox=\"0 0 640 " + std::to_string(c.height) + "\"";
    EXPECT_NE(svg.find(size), std::string::npos) << c.adapter;
    picture rendered = render_svg(svg_path);
    EXPECT_EQ(rendered.height, c.height) << c.adapter;
    EXPECT_EQ(pixels_differing(read_png(png_path), rendered), 0) << c.adapter;
  }
}

// Lines in every direction and arcs have anti-aliased edges where the PNG has steps; they must
// still lie on the PNG's pixels. The same comparison with the PNG moved by two pixels fails.
TEST_F(SvgTest, SlantedLinesAndArcsLieOnTheirPixels) {
  const int ends[][2] = {{40, 10},  {40, -17}, {-40, 25}, {-33, -40}, {12, 40},
                         {-5, -40}, {40, 40},  {-40, 40}, {1, 39},    {39, -1}};
  const int styles[][2] = {{SOLID_LINE, NORM_WIDTH},
                           {DOTTED_LINE, NORM_WIDTH},
                           {SOLID_LINE, THICK_WIDTH},
                           {DOTTED_LINE, THICK_WIDTH}};
  // Each line in a square of its own, 60 pixels wide, one row of squares for each style.
  for (int s = 0; s < 4; ++s) {
    setlinestyle(styles[s][0], 0, styles[s][1]);
    setcolor(9 + s);
    for (int i = 0; i < 10; ++i) {
      int x = 30 + 60 * i - ends[i][0] / 2, y = 30 + 60 * s - ends[i][1] / 2;
      line(x, y, x + ends[i][0], y + ends[i][1]);
    }
  }
  struct {
    int x, y, start, end, radius, thickness;
  } arcs[] = {
      {80, 200, 0, 90, 40, NORM_WIDTH},     {200, 200, 350, 20, 50, NORM_WIDTH},
      {330, 200, 0, 360, 45, NORM_WIDTH},   {450, 200, 45, 45, 30, NORM_WIDTH},
      {560, 200, 10, 300, 0, NORM_WIDTH},   {80, 350, 100, 260, 60, THICK_WIDTH},
      {250, 350, 200, 30, 70, THICK_WIDTH}, {420, 360, 0, 180, 1, THICK_WIDTH},
      {520, 420, 30, 150, 0, THICK_WIDTH},  {600, 700, 60, 130, 400, NORM_WIDTH},
  };
  setcolor(14);
  for (const auto& a : arcs) {
    setlinestyle(SOLID_LINE, 0, a.thickness);
    arc(a.x, a.y, a.start, a.end, a.radius);
  }
  written_svg();
  picture png = read_png(png_path), rendered = render_svg(svg_path);
  EXPECT_EQ(rendering_differences(png, rendered, {}), "");
  picture moved = png;
  for (int y = 0; y < png.height; ++y) {
    for (int x = 0; x < png.width; ++x)
      moved.pixels[y * png.width + x] = png.at(std::max(x - 2, 0), y);
  }
  EXPECT_NE(rendering_differences(moved, rendered, {}), "");
}

// Operations of one look share an element wherever that leaves the picture as it is: the
// rendering is the PNG exactly, and the file has no more elements than the looks need.
TEST_F(SvgTest, OperationsOfOneLookShareAnElementWhereThePictureAllows) {
  struct {
    const char* what;
    void (*draw)();
    int paths;           // at most
    const char* absent;  // a colour that no element may have, "" for none
  } cases[] = {
      // Bars of three colours, black outlines and dotted outlines that neighbours share: an
      // element for each colour of bars, the black lines, and the dots of the rows and of the
      // columns, each a pattern of its own.
      {"a grid of cells",
       [] {
         for (int row = 0; row < 5; ++row) {
           for (int column = 0; column < 6; ++column) {
             int x = 10 + 21 * column, y = 10 + 15 * row;
             setfillstyle(SOLID_FILL, 1 + (row * column) % 3);
             bar(x, y, x + 20, y + 14);
             setcolor(0);
             setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
             rectangle(x, y, x + 21, y + 15);
             setcolor(5);
             setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
             rectangle(x, y, x + 21, y + 15);
           }
         }
       },
       6, ""},
      // The middle bar lies over the first and under the last: three elements.
      {"a bar of another colour between two that it overlaps",
       [] {
         setfillstyle(SOLID_FILL, 1);
         bar(0, 0, 20, 20);
         setfillstyle(SOLID_FILL, 2);
         bar(10, 10, 30, 30);
         setfillstyle(SOLID_FILL, 1);
         bar(20, 20, 40, 40);
       },
       3, ""},
      {"a bar of another colour between two apart from it",
       [] {
         setfillstyle(SOLID_FILL, 1);
         bar(0, 0, 20, 20);
         setfillstyle(SOLID_FILL, 2);
         bar(30, 0, 50, 20);
         setfillstyle(SOLID_FILL, 1);
         bar(60, 0, 80, 20);
       },
       2, ""},
      // A bar that later ones of another colour cover whole is not written.
      {"a covered bar",
       [] {
         setfillstyle(SOLID_FILL, 3);
         bar(10, 10, 20, 20);
         setfillstyle(SOLID_FILL, 4);
         bar(5, 5, 15, 25);
         bar(15, 5, 25, 25);
       },
       1, "#00aaaa"},
      // Dotted lines that overlap in one row, thick lines across each other, a line over a bar.
      {"lines that share pixels",
       [] {
         setcolor(6);
         setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
         line(10, 100, 60, 100);
         line(33, 100, 90, 100);
         line(200, 10, 200, 90);
         setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
         setcolor(7);
         line(100, 50, 180, 50);
         setcolor(8);
         line(140, 20, 140, 80);
         setcolor(7);
         line(100, 60, 180, 60);
         setfillstyle(SOLID_FILL, 9);
         bar(120, 40, 130, 70);
       },
       6, ""},
  };
  for (const auto& c : cases) {
    open_screen("");
    c.draw();
    std::string svg = written_svg();
    EXPECT_EQ(pixels_differing(read_png(png_path), render_svg(svg_path)), 0) << c.what;
    EXPECT_LE(occurrences(svg, "<path "), c.paths) << c.what << "\n" << svg;
    if (*c.absent) {
      EXPECT_EQ(svg.find(c.absent), std::string::npos) << c.what;
    }
  }
}

// The text's cells are those of the PNG: a character the font lacks is drawn as a box whose top
// left pixel is its cell's, and the SVG text stands in the same cells, a character 8 pixels.
TEST_F(SvgTest, TextStandsInTheCellsOfItsPixelsForAllNineJustifications) {
  const char* boxes = "\xE4\xB8\x80\xE4\xB8\x80";  // two characters without a picture
  for (int h = 0; h < 3; ++h) {
    for (int v = 0; v < 3; ++v) {
      settextjustify(h, v);
      outtextxy(100 + 200 * h, 80 + 150 * v, boxes);
    }
  }
  std::vector<svg_text> texts = svg_texts(written_svg());
  ASSERT_EQ(texts.size(), 9u);
  picture png = read_png(png_path);
  for (int h = 0; h < 3; ++h) {
    for (int v = 0; v < 3; ++v) {
      int left = 1 << 30, top = 1 << 30;
      for (int y = 80 + 150 * v - 20; y < 80 + 150 * v + 20; ++y) {
        for (int x = 100 + 200 * h - 30; x < 100 + 200 * h + 30; ++x) {
          if (png.at(x, y) != register_rgb(0, 0, 0)) {
            left = std::min(left, x);
            top = std::min(top, y);
          }
        }
      }
      const svg_text& t = texts[3 * h + v];
      EXPECT_EQ(t.left, left) << h << "," << v;
      EXPECT_EQ(t.top, top) << h << "," << v;
      EXPECT_EQ(t.characters, 2);
      std::string expression =
          "string(//*[local-name()='text'][" + std::to_string(3 * h + v + 1) + "])";
      EXPECT_EQ(xpath_text(svg_path, expression), boxes);
    }
  }
}

namespace {

// A run of a label's characters and the positions its element gives them.
struct positioned_run {
  std::vector<int> x;
  std::string text;
};

// The runs of a text element: the text's own characters and those of each tspan.
std::vector<positioned_run> runs_of(const std::string& element) {
  std::vector<positioned_run> runs;
  for (size_t at = 0; (at = element.find(" x=\"", at)) != std::string::npos;) {
    positioned_run run;
    size_t end = element.find('"', at + 4);
    std::string list = element.substr(at + 4, end - at - 4);
    for (const char* p = list.c_str(); *p;) {
      char* next;
      run.x.push_back(static_cast<int>(strtol(p, &next, 10)));
      p = next;
    }
    size_t content = element.find('>', end) + 1;
    run.text = element.substr(content, element.find('<', content) - content);
    runs.push_back(run);
    at = content;
  }
  return runs;
}

}  // namespace

// Every character has the position of its cell, whatever the width of the font's glyphs, and a
// wide character starts a run of its own, which viewers that take only a run's first position
// place right too.
TEST_F(SvgTest, EveryCharacterIsPlacedInItsCell) {
  struct {
    const char* label;
    std::vector<const char*> runs;  // the characters of each run, in order
  } cases[] = {
      {"narrow text", {"narrow text"}},
      {"\xCE\xB1\xCE\xB2\xCE\xB3 caf\xC3\xA9", {"\xCE\xB1\xCE\xB2\xCE\xB3 caf\xC3\xA9"}},
      {"ab\xE4\xB8\xAD\xE6\x96\x87"
       "c",
       {"ab", "\xE4\xB8\xAD", "\xE6\x96\x87", "c"}},
      {"\xED\x95\x9C\xEF\xBC\xA1!", {"\xED\x95\x9C", "\xEF\xBC\xA1", "!"}},  // Hangul, fullwidth A
      {"\xF0\x9F\x98\x80<", {"\xF0\x9F\x98\x80", "&lt;"}},                   // an emoji
  };
  int y = 20;
  for (const auto& c : cases) outtextxy(30, y += 20, c.label);
  std::vector<svg_text> texts = svg_texts(written_svg());
  ASSERT_EQ(texts.size(), std::size(cases));
  for (size_t i = 0; i < texts.size(); ++i) {
    std::vector<positioned_run> runs = runs_of(texts[i].element);
    ASSERT_EQ(runs.size(), cases[i].runs.size()) << texts[i].element;
    int cell = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
      EXPECT_EQ(runs[r].text, cases[i].runs[r]) << texts[i].element;
      for (int x : runs[r].x) EXPECT_EQ(x, 30 + 8 * cell++) << texts[i].element;
    }
    EXPECT_EQ(cell, texts[i].characters) << texts[i].element;
    EXPECT_EQ(texts[i].top, 40 + 20 * static_cast<int>(i));
  }
}

// Labels that all stand in one row, as clusterview's do when the vectors outnumber the rows of the
// screen, give their top once in their group; partly above the screen too. Each row is drawn in
// a colour of its own, so that it forms a group of its own.
TEST_F(SvgTest, LabelsOfOneRowGiveTheirTopOnce) {
  const int tops[] = {-3, 20, 57, 233};
  for (int i = 0; i < 4; ++i) {
    setcolor(i + 1);
    outtextxy(40, tops[i], "ab");
    outtextxy(120, tops[i], "cd");
  }
  std::string svg = written_svg();
  std::vector<svg_text> texts = svg_texts(svg);
  ASSERT_EQ(texts.size(), 8u);
  picture rendered = render_svg(svg_path);
  for (size_t i = 0; i < texts.size(); ++i) {
    int top = tops[i / 2];
    EXPECT_EQ(texts[i].top, top) << texts[i].element;
    EXPECT_EQ(texts[i].element.find(" y="), std::string::npos) << texts[i].element;
    int highest = 1 << 30, lowest = -1;
    for (int y = std::max(top - 6, 0); y < top + 14; ++y) {
      for (int x = texts[i].left - 1; x < texts[i].left + 16; ++x) {
        if (rendered.at(x, y).red + rendered.at(x, y).green + rendered.at(x, y).blue > 60) {
          highest = std::min(highest, y);
          lowest = std::max(lowest, y);
        }
      }
    }
    ASSERT_GE(lowest, 0) << "no ink: " << texts[i].element;
    EXPECT_GE(highest, std::max(top - 1, 0)) << texts[i].element;
    EXPECT_LE(lowest, top + 8) << texts[i].element;
  }
}

// Rendered by rsvg-convert with the machine's monospace font, the letters keep within their
// cells, a pixel around them given for anti-aliasing, and reach the last one: eight pixels a
// character, wide ones included, accents and descenders within the row.
TEST_F(SvgTest, RenderedTextTakesEightPixelsACharacter) {
  const char* labels[] = {
      "MWMWMWMWMWMWMWMWMWMW",
      "\xC3\x85\xC3\x89\xC3\x96\xC3\xBF\xC3\xA7gpqj|",  // accents above capitals, descenders
      "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE6\x97\xA5\xE6\x9C\xAC",  // wide characters
      "ab\xE4\xB8\xAD\xE6\x96\x87yz",
  };
  for (int i = 0; i < 4; ++i) outtextxy(100, 100 + 16 * i, labels[i]);
  settextjustify(RIGHT_TEXT, BOTTOM_TEXT);
  outtextxy(600, 300, "  spaced  out  ");
  std::vector<svg_text> texts = svg_texts(written_svg());
  ASSERT_EQ(texts.size(), 5u);
  EXPECT_EQ(texts[4].characters, 15);
  picture rendered = render_svg(svg_path);
  for (int i = 0; i < 4; ++i) {
    int top = 100 + 16 * i, end = 100 + 8 * texts[i].characters;
    int left = 1 << 30, right = -1, highest = 1 << 30, lowest = -1;
    for (int y = top - 6; y < top + 14; ++y) {
      for (int x = 80; x < 300; ++x) {
        if (rendered.at(x, y).red > 60) {
          left = std::min(left, x);
          right = std::max(right, x);
          highest = std::min(highest, y);
          lowest = std::max(lowest, y);
        }
      }
    }
    EXPECT_GE(left, 100 - 1) << labels[i];
    EXPECT_LE(right, end) << labels[i];
    EXPECT_GE(right, end - 6) << labels[i];
    EXPECT_GE(highest, top - 1) << labels[i];
    EXPECT_LE(lowest, top + 8) << labels[i];
  }
}

// The font's own advance with the letter spacing is the 8 pixels of a cell, so that a viewer
// that places a text by its first position alone keeps a long label in its cells: a spacing a
// few hundredths of a pixel off drifts by pixels over 75 characters. The text is given one
// position only, so the renderer advances by the font: the last M's ink ends 74 cells after the
// first one's.
TEST(SvgFont, AdvanceWithTheLetterSpacingIsOneCell) {
  std::string path = make_temp_dir() + "/font.svg";
  write_file(path, std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"640\" "
                               "height=\"40\" ") +
                       svg_font_attributes +
                       "><rect width=\"640\" height=\"40\" fill=\"#000\"/>"
                       "<text x=\"20\" y=\"20\" fill=\"#fff\">" +
                       std::string(75, 'M') + "</text></svg>");
  picture rendered = render_svg(path);
  ASSERT_EQ(rendered.width, 640);
  int first_right = -1, right = -1;
  for (int y = 0; y < rendered.height; ++y) {
    for (int x = 0; x < rendered.width; ++x) {
      if (rendered.at(x, y).red <= 60) continue;
      if (x < 20 + 8) first_right = std::max(first_right, x);
      right = std::max(right, x);
    }
  }
  ASSERT_GE(first_right, 20);
  EXPECT_NEAR(right, first_right + 74 * 8, 1);
}

// A path drawn again over an earlier one hides only what it covers: the same line or arc drawn
// thinner in another colour leaves the thicker one's edges showing.
TEST_F(SvgTest, ThinnerPathOverAThickerOneLeavesItsEdges) {
  struct {
    const char* what;
    void (*draw)(int thickness);
  } cases[] = {
      {"a slanted line", [](int) { line(20, 30, 300, 130); }},
      {"an arc", [](int) { arc(200, 240, 20, 160, 90); }},
  };
  for (const auto& c : cases) {
    open_screen("");
    setcolor(12);
    setlinestyle(SOLID_LINE, 0, THICK_WIDTH);
    c.draw(THICK_WIDTH);
    setcolor(14);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    c.draw(NORM_WIDTH);
    std::string svg = written_svg();
    EXPECT_EQ(occurrences(svg, "stroke-width=\"3\""), 1) << c.what << "\n" << svg;
    EXPECT_EQ(rendering_differences(read_png(png_path), render_svg(svg_path), {}), "") << c.what;
  }
}

TEST_F(SvgTest, HostileTextStaysText) {
  bgi_window_title = "<title>&\x1b";
  open_screen("");
  struct {
    const char* label;
    const char* shown;
  } cases[] = {
      {"<script>alert(1)</script>", "<script>alert(1)</script>"},
      {"]]>", "]]>"},
      {"a & b &amp;", "a & b &amp;"},
      {"\"q\" 'x' <a href=\"x\">", "\"q\" 'x' <a href=\"x\">"},
      {"tab\tline\nesc\x1b[31m",
       "tab\xE2\x90\x89line\xE2\x90\x8A"
       "esc\xE2\x90\x9B[31m"},
      {"del\x7f", "del\xE2\x90\xA1"},
      {"caf\xE9", "caf\xC3\xA9"},  // not UTF-8: each byte Latin-1, as drawn
      {"\xC3(\xFF", "\xC3\x83(\xC3\xBF"},
      {"\xEF\xBF\xBEnon", "\xEF\xBF\xBDnon"},  // U+FFFE, which XML cannot hold
      {"\xC2\x85nel", "\xEF\xBF\xBDnel"},      // a C1 control
      // Bidirectional controls and other format characters, which a viewer would apply or hide
      // where the screen shows a box.
      {"bidi\xE2\x80\xAE"
       "evil",
       "bidi\xEF\xBF\xBD"
       "evil"},  // U+202E
      {"\xE2\x80\xAAl\xE2\x80\xABr\xE2\x80\xAC",
       "\xEF\xBF\xBDl\xEF\xBF\xBDr\xEF\xBF\xBD"},                                // U+202A..C
      {"\xE2\x81\xA6x\xE2\x81\xA9", "\xEF\xBF\xBDx\xEF\xBF\xBD"},                // U+2066, U+2069
      {"\xE2\x80\x8Fr\xD8\x9C", "\xEF\xBF\xBDr\xEF\xBF\xBD"},                    // RLM, ALM
      {"soft\xC2\xADhy zw\xE2\x80\x8B", "soft\xEF\xBF\xBDhy zw\xEF\xBF\xBD"},    // U+00AD, U+200B
      {"bom\xEF\xBB\xBFtag\xF3\xA0\x81\x81", "bom\xEF\xBF\xBDtag\xEF\xBF\xBD"},  // U+FEFF, U+E0041
      {"  two  spaces", "  two  spaces"},
  };
  int y = 10;
  for (const auto& c : cases) outtextxy(10, y += 12, c.label);
  std::string svg = written_svg();
  EXPECT_EQ(occurrences(svg, "<text "), static_cast<int>(std::size(cases)));
  EXPECT_EQ(svg.find("<script"), std::string::npos);
  EXPECT_EQ(svg.find("<a "), std::string::npos);
  EXPECT_EQ(svg.find("]]>"), std::string::npos);
  int n = 0;
  for (const auto& c : cases) {
    std::string expression = "string(//*[local-name()='text'][" + std::to_string(++n) + "])";
    EXPECT_EQ(xpath_text(svg_path, expression), c.shown) << c.label;
  }
  EXPECT_EQ(xpath_text(svg_path, "string(//*[local-name()='title'])"), "<title>&\xE2\x90\x9B");
  EXPECT_EQ(render_svg(svg_path).width, 640);
}

// What lies outside the screen is left out: the characters of a text whose cells are off the
// screen, and operations wholly outside it.
TEST_F(SvgTest, OnlyWhatReachesTheScreenIsWritten) {
  outtextxy(-20, 100, "abcdefgh");  // cells from -20: a and b are off the screen
  outtextxy(620, 120, "xyz!");      // cells from 620: z from 636, ! at 644
  outtextxy(10, -8, "above");
  outtextxy(10, 480, "below");
  line(-100000, -5, -20, -5);
  arc(-1000, 100, 0, 360, 900);
  bar(700, 0, 800, 10);
  std::string svg = written_svg();
  std::vector<svg_text> texts = svg_texts(svg);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_THAT(texts[0].element, testing::HasSubstr(">cdefgh<"));
  EXPECT_EQ(texts[0].left, -4);
  EXPECT_THAT(texts[1].element, testing::HasSubstr(">xyz<"));
  EXPECT_EQ(occurrences(svg, "<path "), 0);
}

TEST_F(SvgTest, SamePictureGivesTheSameBytes) {
  auto draw = [] {
    setlinestyle(DOTTED_LINE, 0, THICK_WIDTH);
    line(3, 7, 200, 91);
    arc(300, 200, 17, 250, 77);
    outtextxy(5, 5, "same");
  };
  draw();
  std::string first = written_svg();
  std::string second_path = directory + "/second.svg";
  setenv("BGI_SVG", second_path.c_str(), 1);
  open_screen("");
  draw();
  bioskey(0);
  EXPECT_EQ(read_file(second_path), first);
}

TEST_F(SvgTest, WithoutThePngOnlyTheSvgIsWrittenAndOnlyAtTheKeyWait) {
  unsetenv("BGI_PNG");
  open_screen("");
  line(0, 0, 10, 10);
  EXPECT_FALSE(file_exists(svg_path));
  closegraph();
  EXPECT_FALSE(file_exists(svg_path));
  open_screen("");
  line(0, 0, 10, 10);
  written_svg();
  EXPECT_FALSE(file_exists(png_path));
}

TEST_F(SvgTest, EmptySvgNameIsRefusedAtStartUp) {
  closegraph();
  setenv("BGI_SVG", "", 1);
  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, nullptr);
  int result = graphresult();
  EXPECT_EQ(result, grIOerror);
  EXPECT_STREQ(grapherrormsg(result),
               "Graphics I/O error: BGI_SVG is empty (BGI_SVG=FILE.svg writes the picture to "
               "that file)");
  EXPECT_EQ(getmaxx(), -1);
}

namespace {

// Draws, then writes the pictures under a file size limit of 1000 bytes, as a full disk would
// stop them; reports the graphics layer's message and exits with 0 when it gave grIOerror.
void write_past_size_limit() {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = 1000;
  setrlimit(RLIMIT_FSIZE, &limit);
  setcolor(3);
  for (int y = 0; y < 400; y += 2) line(0, y, 600, y + 50);
  bioskey(0);
  int result = graphresult();
  fprintf(stderr, "%s\n", grapherrormsg(result));
  exit(result == grIOerror ? 0 : 1);
}

}  // namespace

// A picture that cannot be written whole leaves the file that was there, and nothing else.
TEST_F(SvgTest, PicturesAreWrittenCompleteOrNotAtAll) {
  for (bool png : {true, false}) {
    std::string path = png ? png_path : svg_path;
    write_file(path, "old");
    if (png) {
      unsetenv("BGI_SVG");
    } else {
      unsetenv("BGI_PNG");
    }
    open_screen("");
    EXPECT_EXIT(write_past_size_limit(), testing::ExitedWithCode(0),
                testing::HasSubstr("Graphics I/O error: the picture cannot be written to " + path));
    EXPECT_EQ(read_file(path), "old");
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      names.insert(entry.path().filename().string());
    }
    EXPECT_EQ(names, std::set<std::string>{std::filesystem::path(path).filename().string()});
    std::filesystem::remove(path);
    setenv("BGI_PNG", png_path.c_str(), 1);
    setenv("BGI_SVG", svg_path.c_str(), 1);
  }
}
