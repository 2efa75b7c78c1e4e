#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "screen/graphics_screen.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/svg_picture.h"

namespace {

// The difference file as mapgen writes it: block R, then block U, each value with its comment.
std::string difference_file(int size, const std::vector<float>& values) {
  std::string text = "# Mapsize\n" + std::to_string(size) + "\n# Differences\n";
  size_t k = 0;
  char line[100];
  for (int y = 1; y <= size; ++y) {
    for (int x = 1; x < size; ++x) {
      snprintf(line, sizeof line, "%f\t# %i,%i - %i,%i\n", values[k++], x, y, x + 1, y);
      text += line;
    }
  }
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y < size; ++y) {
      snprintf(line, sizeof line, "%f\t# %i,%i - %i,%i\n", values[k++], x, y, x, y + 1);
      text += line;
    }
  }
  return text;
}

std::string uniform_differences(int size, float value) {
  return difference_file(size, std::vector<float>(2 * size * (size - 1), value));
}

std::string positions_file(int size, const std::string& lines) {
  return "# Mapsize\n" + std::to_string(size) + "\n# Positions\n" + lines;
}

struct view {
  program_result result;
  picture shown;
  std::string dir;
};

// Writes the named files (name relative to a fresh directory, "" contents for none), runs
// mapview on base "m" there with the picture going to a PNG, and reads the picture back.
view run_mapview(const std::vector<std::pair<std::string, std::string>>& files,
                 const std::string& adapter = "vga", std::vector<std::string> args = {}) {
  view v;
  v.dir = make_temp_dir();
  for (const auto& [name, contents] : files) write_file(v.dir + "/" + name, contents);
  std::string png = v.dir + "/out.png";
  program_call call;
  call.args = args.empty() ? std::vector<std::string>{v.dir + "/m"} : args;
  call.env = {"BGI_PNG=" + png, "BGI_ADAPTER=" + adapter, "-BGI"};
  call.timeout_seconds = 60;
  v.result = run_program(PROGRAM_PATH, call);
  if (file_exists(png)) v.shown = read_png(png);
  return v;
}

// The colour number whose palette row the pixel shows, or -1 for none.
int colour_at(const picture& p, int x, int y) {
  rgb shown = p.at(x, y);
  for (int i = 0; i < 16; ++i) {
    const palette_row& row = mapview_palette[i];
    if (register_rgb(row.red, row.green, row.blue) == shown) return i;
  }
  return -1;
}

// Whether some pixel of the square of half-width reach around (x, y) shows the colour.
bool colour_near(const picture& p, int x, int y, int reach, int colour) {
  for (int dy = -reach; dy <= reach; ++dy) {
    for (int dx = -reach; dx <= reach; ++dx) {
      if (colour_at(p, x + dx, y + dy) == colour) return true;
    }
  }
  return false;
}

struct screen {
  const char* adapter;
  int width, height;
  int cell, x0, y0;  // for map size 10
};

const screen vga{"vga", 640, 480, 45, 94, 465};
const screen ega{"ega", 640, 350, 32, 159, 335};

TEST(MapviewPicture, FrameOfAMapOfTenOnVgaAndEga) {
  for (const screen& s : {vga, ega}) {
    view v = run_mapview(
        {{"m.DIF", uniform_differences(10, 1.0f)}, {"m.TOP", positions_file(10, "")}}, s.adapter);
    ASSERT_EQ(v.result.status, 0) << v.result.err;
    EXPECT_EQ(v.result.err, "");
    ASSERT_EQ(v.shown.width, s.width);
    ASSERT_EQ(v.shown.height, s.height);
    int side = 10 * s.cell, left = s.x0, right = s.x0 + side, bottom = s.y0, top = s.y0 - side;
    for (int t = 0; t <= side; t += 5) {
      EXPECT_EQ(colour_at(v.shown, left + t, bottom), 10) << s.adapter << " bottom " << t;
      EXPECT_EQ(colour_at(v.shown, left + t, top), 10) << s.adapter << " top " << t;
      EXPECT_EQ(colour_at(v.shown, left, top + t), 10) << s.adapter << " left " << t;
      EXPECT_EQ(colour_at(v.shown, right, top + t), 10) << s.adapter << " right " << t;
    }
    // One pixel wide, and nothing outside it.
    EXPECT_EQ(colour_at(v.shown, left - 1, top + 7), 0) << s.adapter;
    EXPECT_EQ(colour_at(v.shown, right + 1, top + 7), 0) << s.adapter;
    EXPECT_EQ(colour_at(v.shown, left + 7, top - 1), 0) << s.adapter;
    EXPECT_EQ(colour_at(v.shown, left + 7, bottom + 1), 0) << s.adapter;
    // Every border at the same, largest difference: white, three pixels wide. The vertical
    // border between cells (3, 2) and (4, 2) and the horizontal one between (5, 6) and (5, 7).
    int bx = left + 3 * s.cell, by = bottom - s.cell * 3 / 2;
    for (int d : {-1, 0, 1}) EXPECT_EQ(colour_at(v.shown, bx + d, by), 15) << s.adapter << d;
    EXPECT_EQ(colour_at(v.shown, bx + 3, by), 0) << s.adapter;
    int hx = left + s.cell * 9 / 2, hy = bottom - 6 * s.cell;
    for (int d : {-1, 0, 1}) EXPECT_EQ(colour_at(v.shown, hx, hy + d), 15) << s.adapter << d;
    EXPECT_EQ(colour_at(v.shown, hx, hy + 3), 0) << s.adapter;
  }
}

// Map size 3 on VGA: cell 157, x0 84, y0 475.
constexpr int c3 = 157, x3 = 84, y3 = 475;

TEST(MapviewPicture, BorderColoursFollowTheirShareOfTheLargestDifference) {
  // Largest 22, so the colour is the value cut, at most 15.
  std::vector<float> values = {22.0f, 15.5f, 14.5f, 7.9f,  1.1f,  0.9f,   // block R
                               3.5f,  5.2f,  9.5f,  11.2f, 12.7f, 0.0f};  // block U
  std::vector<int> colours = {15, 15, 14, 7, 1, 0, 3, 5, 9, 11, 12, 0};
  // Lines after the last value are not read.
  view v = run_mapview({{"m.DIF", difference_file(3, values) + "99\nnot a number\n"},
                        {"m.TOP", positions_file(3, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  size_t k = 0;
  for (int y = 1; y <= 3; ++y) {
    for (int x = 1; x < 3; ++x, ++k) {
      EXPECT_EQ(colour_at(v.shown, x3 + c3 * x, y3 - c3 * (2 * y - 1) / 2), colours[k])
          << "R " << x << "," << y;
    }
  }
  for (int x = 1; x <= 3; ++x) {
    for (int y = 1; y < 3; ++y, ++k) {
      EXPECT_EQ(colour_at(v.shown, x3 + c3 * (2 * x - 1) / 2, y3 - c3 * y), colours[k])
          << "U " << x << "," << y;
    }
  }
}

TEST(MapviewPicture, NoDifferenceAnywhereGivesBackgroundBorders) {
  view v = run_mapview({{"m.DIF", uniform_differences(3, 0.0f)}, {"m.TOP", positions_file(3, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_EQ(colour_at(v.shown, x3 + c3, y3 - c3 / 2), 0);
  EXPECT_EQ(colour_at(v.shown, x3 + c3 / 2, y3 - c3), 0);
  EXPECT_EQ(colour_at(v.shown, x3, y3 - c3 / 2), 10);
}

// Screen point of a map position on the VGA map of size 3.
int sx(double x) {
  return static_cast<int>(x3 + (x - 0.5) * c3);
}
int sy(double y) {
  return static_cast<int>(y3 - (y - 0.5) * c3);
}

TEST(MapviewPicture, LinksAreBrighterTheShorterTheyAre) {
  // Straight links of lengths 1, 2 and 3: squares 1, 4 and 9 give 15, 11 (11.75 cut) and 5.
  // Each runs along a row or column through cell centres, away from the borders' middles.
  std::string spn = "1 1 2 1 1.000000\n1 2 2 3 2.000000\n2 3 3 2 3.000000\n";
  view v = run_mapview(
      {{"m.DIF", uniform_differences(3, 0.0f)}, {"m.SPN", spn}, {"m.TOP", positions_file(3, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_EQ(colour_at(v.shown, sx(1.25), sy(1)), 15);
  EXPECT_EQ(colour_at(v.shown, sx(1.25), sy(2.25)), 11);
  EXPECT_EQ(colour_at(v.shown, sx(2.25), sy(2.75)), 5);
  // One pixel wide.
  EXPECT_EQ(colour_at(v.shown, sx(1.25), sy(1) + 2), 0);

  // A line whose two ends share a cell is not drawn but widens the range: length 0 makes
  // the shortest drawn link 15.5 - 1/9 * 10 = 14.
  v = run_mapview({{"m.DIF", uniform_differences(3, 0.0f)},
                   {"m.SPN", spn + "3 3 3 3 0.000000\n"},
                   {"m.TOP", positions_file(3, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_EQ(colour_at(v.shown, sx(1.25), sy(1)), 14);
  EXPECT_EQ(colour_at(v.shown, sx(3), sy(3)), 0);

  // Links of one length all get colour 7.
  v = run_mapview({{"m.DIF", uniform_differences(3, 0.0f)},
                   {"m.SPN", "1 1 2 1 2.5\n1 2 2 3 2.5\n"},
                   {"m.TOP", positions_file(3, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_EQ(colour_at(v.shown, sx(1.25), sy(1)), 7);
  EXPECT_EQ(colour_at(v.shown, sx(1.25), sy(2.25)), 7);
}

TEST(MapviewPicture, LinksBetweenFarCellsAreShortArcsBulgingRight) {
  // From (1, 1) up to (1, 3): the chord runs up the middle of column 1, and the arc's middle
  // lies right of it by the sagitta, (sqrt(5) / 2 - 1) times the chord of 314 pixels: 37.
  view v = run_mapview({{"m.DIF", uniform_differences(3, 0.0f)},
                        {"m.SPN", "1 3 1 1 1.0\n"},
                        {"m.TOP", positions_file(3, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_TRUE(colour_near(v.shown, sx(1) + 37, sy(2), 2, 7));
  EXPECT_FALSE(colour_near(v.shown, sx(1) - 37, sy(2), 2, 7));
  EXPECT_FALSE(colour_near(v.shown, sx(1), sy(2), 2, 7));  // no straight line
  // Near both ends, on the arc's side of them.
  EXPECT_TRUE(colour_near(v.shown, sx(1) + 10, sy(1) - 20, 6, 7));
  EXPECT_TRUE(colour_near(v.shown, sx(1) + 10, sy(3) + 20, 6, 7));
}

TEST(MapviewPicture, ArcAcrossTheLeftOfItsCentreIsStillTheShortOne) {
  // From (1, 10) down to (3, 1) on a map of 10: the arc's angles run from about 166 to about
  // -141 degrees. Its middle lies right of the chord's midpoint (161.5, 240) by 0.118 of the
  // chord: 0.118 * 45 * (-9, 2) pixels on the screen.
  view v = run_mapview({{"m.DIF", uniform_differences(10, 0.0f)},
                        {"m.SPN", "1 10 3 1 1.0\n"},
                        {"m.TOP", positions_file(10, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_TRUE(colour_near(v.shown, 114, 251, 2, 7));
  EXPECT_FALSE(colour_near(v.shown, 209, 229, 2, 7));  // the other side of the chord
  EXPECT_FALSE(colour_near(v.shown, 161, 240, 2, 7));
}

TEST(MapviewPicture, LabelsAtTheirPlaces) {
  std::string top = positions_file(3,
                                   "       1       1\tab\n"
                                   "       3       2\t#hidden\n"
                                   "2.5 2 x # note\n");
  view v = run_mapview({{"m.DIF", uniform_differences(3, 1.0f)}, {"m.TOP", top}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  auto white_in = [&](int left, int top_y, int right, int bottom) {
    int count = 0;
    for (int y = top_y; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) count += colour_at(v.shown, x, y) == 15;
    }
    return count;
  };
  // "ab" is 16 by 8 pixels centred on the centre of (1, 1); "x" on (2.5, 2), on a border that
  // is itself white, so only its part beside the border counts.
  EXPECT_GT(white_in(sx(1) - 8, sy(1) - 4, sx(1) + 7, sy(1) + 3), 10);
  EXPECT_EQ(white_in(sx(1) - 30, sy(1) - 20, sx(1) - 10, sy(1) + 20), 0);
  EXPECT_GT(white_in(sx(2.5) - 4, sy(2) - 4, sx(2.5) - 2, sy(2) + 3), 0);
  // The label behind "#" is dropped.
  EXPECT_EQ(white_in(sx(3) - 30, sy(2) - 10, sx(3) + 30, sy(2) + 10), 0);
}

TEST(MapviewPicture, WithoutSpanningTreeFileAndWithLowerCaseNames) {
  // The names mapgen writes; the spanning tree is missing.
  view v = run_mapview(
      {{"m.dif", uniform_differences(3, 1.0f)}, {"m.top", positions_file(3, "1 1 ab\n")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_EQ(v.result.err, "");
  EXPECT_EQ(colour_at(v.shown, x3, y3 - c3 / 2), 10);
  EXPECT_EQ(colour_at(v.shown, x3 + c3, y3 - c3 / 2), 15);
  EXPECT_TRUE(colour_near(v.shown, sx(1), sy(1), 4, 15));

  // Upper-case names come first: the lower-case files here would be refused.
  v = run_mapview({{"m.DIF", uniform_differences(3, 1.0f)},
                   {"m.dif", "1\n"},
                   {"m.SPN", "1 1 2 1 1.0\n"},
                   {"m.spn", "bad\n"},
                   {"m.TOP", positions_file(3, "")},
                   {"m.top", positions_file(4, "")}});
  ASSERT_EQ(v.result.status, 0) << v.result.err;
  EXPECT_EQ(colour_at(v.shown, sx(1.25), sy(1)), 7);
}

// mapgen writes no byte-order mark, but a file saved by an editor may begin with one: every
// file of the map is read alike with it.
TEST(MapviewPicture, ByteOrderMarksAreSkipped) {
  const std::string mark = "\xEF\xBB\xBF";
  std::vector<std::pair<std::string, std::string>> files = {
      {"m.DIF", uniform_differences(3, 1.0f)},
      {"m.SPN", "1 1 2 1 1.0\n"},
      {"m.TOP", positions_file(3, "1 1 ab\n")}};
  view plain = run_mapview(files);
  ASSERT_EQ(plain.result.status, 0) << plain.result.err;
  for (auto& [name, contents] : files) contents = mark + contents;
  view marked = run_mapview(files);
  ASSERT_EQ(marked.result.status, 0) << marked.result.err;
  EXPECT_TRUE(marked.shown.pixels == plain.shown.pixels);
}

TEST(MapviewErrors, UsageTextForAnyOtherNumberOfArguments) {
  const std::string usage =
      "\nKohonen Map Viewer\n\nPart of the vector tools\n\nSyntax: MAPVIEW basename\n";
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b"}}) {
    program_call call;
    call.args = args;
    call.env = {"BGI_PNG=/nonexistent/never.png"};
    program_result r = run_program(PROGRAM_PATH, call);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, usage);
    EXPECT_EQ(r.out, "");
  }
}

TEST(MapviewErrors, EveryReportClosesTheScreenAndEndsWithStatusOne) {
  const std::string dif = uniform_differences(3, 1.0f), top = positions_file(3, "1 1 a\n");
  struct error_case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;
    std::string message;  // %F stands for the directory
    std::string adapter = "vga";
  };
  std::vector<error_case> cases = {
      {"no difference file", {{"m.TOP", top}}, "Bestand \"%F/m.DIF\" niet gevonden"},
      {"map size 1",
       {{"m.DIF", "# Mapsize\n1\n"}, {"m.TOP", top}},
       "Illegal mapsize in \"%F/m.DIF\""},
      {"no map size number", {{"m.DIF", "size\n1\n"}}, "Illegal mapsize in \"%F/m.DIF\""},
      {"no map size line", {{"m.dif", "# Mapsize\n\n"}}, "Unexpected end of file in \"%F/m.dif\""},
      {"values missing",
       {{"m.DIF", dif.substr(0, dif.rfind("1.0"))}, {"m.TOP", top}},
       "Unexpected end of file in \"%F/m.DIF\""},
      {"difference not a number",
       {{"m.DIF", "3\n1\nnan\n"}},
       "Illegal difference in \"%F/m.DIF\" on line 3"},
      {"map too large for VGA",
       {{"m.DIF", "160\n"}},
       "Mapsize 160 in \"%F/m.DIF\" too large for the screen"},
      {"map too large for EGA",
       {{"m.DIF", "117\n"}},
       "Mapsize 117 in \"%F/m.DIF\" too large for the screen",
       "ega"},
      {"link without five numbers",
       {{"m.DIF", dif}, {"m.SPN", "1 1 2 1 1.0\n\n1 2 3\n"}},
       "Illegal link in \"%F/m.SPN\" on line 3"},
      {"link length not a number",
       {{"m.DIF", dif}, {"m.spn", "1 1 2 1 nan\n"}},
       "Illegal link in \"%F/m.spn\" on line 1"},
      {"no positions file", {{"m.DIF", dif}}, "Bestand \"%F/m.TOP\" niet gevonden"},
      {"no positions size line",
       {{"m.DIF", dif}, {"m.TOP", "# Mapsize\n"}},
       "Unexpected end of file in \"%F/m.TOP\""},
      {"positions of another map",
       {{"m.DIF", dif}, {"m.top", positions_file(4, "")}},
       "Wrong mapsize in \"%F/m.top\""},
      {"position without two numbers",
       {{"m.DIF", dif}, {"m.TOP", positions_file(3, "1 a\n")}},
       "Illegal position in \"%F/m.TOP\" on line 4"},
      {"position not a number",
       {{"m.DIF", dif}, {"m.TOP", positions_file(3, "inf 1 a\n")}},
       "Illegal position in \"%F/m.TOP\" on line 4"},
      {"two colours", {{"m.DIF", dif}, {"m.TOP", top}}, "16 colors required", "cga"},
  };
  for (const error_case& c : cases) {
    view v = run_mapview(c.files, c.adapter);
    std::string message = c.message;
    if (size_t at = message.find("%F"); at != std::string::npos) message.replace(at, 2, v.dir);
    EXPECT_EQ(v.result.status, 1) << c.name;
    EXPECT_EQ(v.result.err, "\nError MAPVIEW: " + message + "\n\n") << c.name;
    EXPECT_EQ(v.result.out, "") << c.name;
    // The picture is written only at the key wait, which an error never reaches.
    EXPECT_FALSE(file_exists(v.dir + "/out.png")) << c.name;
  }
}

}  // namespace

namespace {

// mapview on the maps of mapgen's golden runs, the three examples after 100 epochs and the two
// fixtures of ties and of labels, compared pixel for pixel with tests/golden/mapview.
TEST(MapviewPicture, GoldenPictures) {
  std::vector<golden_input> maps;
  for (const char* run : {"animals_e100", "iris_e100", "digits_e100", "ties", "labels"}) {
    maps.push_back({run, golden_path(std::string("mapgen/") + run + "/out")});
  }
  expect_golden_screens(
      "mapview", maps,
      [](const std::string& base, const std::string& adapter, const std::string& png) {
        program_call call;
        call.args = {base};
        call.env = {"BGI_PNG=" + png, "BGI_ADAPTER=" + adapter, "-BGI"};
        program_result shown = run_program(PROGRAM_PATH, call);
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_EQ(shown.err, "");
      });
}

}  // namespace

namespace {

TEST(MapviewErrors, NoScreenAtAllGivesTheStartUpReport) {
  std::string dir = make_temp_dir();
  program_call call;
  call.args = {dir + "/m"};
  call.env = {"-BGI_PNG", "-DISPLAY", "-WAYLAND_DISPLAY", "-BGI"};
  program_result r = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(r.status, 1);
  const std::string head = "\nError MAPVIEW: ";
  const std::string tail =
      "\n\nEnvironment variable BGI can be used to point to\n"
      "directory where graphic driver files are to be found\n\n";
  ASSERT_GT(r.err.size(), head.size() + tail.size()) << r.err;
  EXPECT_EQ(r.err.substr(0, head.size()), head);
  EXPECT_EQ(r.err.substr(r.err.size() - tail.size()), tail);
  // The screen never opened, so no file was looked for.
  EXPECT_EQ(r.err.find("m.DIF"), std::string::npos);
}

}  // namespace

namespace {

// The maps of mapgen's golden runs on the examples after 3 epochs, and a small map with straight
// links and arcs in every direction and labels that hold markup, control characters and invalid
// UTF-8: each SVG lies on the pixels of the PNG of the same run, on both screens, and without the
// PNG the run is the same.
TEST(MapviewSvg, DrawingLiesOnThePixelsOfThePng) {
  std::string dir = make_temp_dir();
  std::vector<float> differences(2 * 4 * 3);
  for (size_t i = 0; i < differences.size(); ++i) differences[i] = static_cast<float>(i % 7);
  write_file(dir + "/m.DIF", difference_file(4, differences));
  write_file(dir + "/m.SPN",
             "1 1 2 1 1.0\n1 1 1 2 1.5\n1 1 2 2 2.0\n4 4 3 3 2.5\n1 1 1 4 3.0\n4 1 1 1 3.5\n"
             "2 4 2 2 4.0\n3 1 3 3 4.5\n4 4 2 4 5.0\n1 3 3 3 5.5\n");
  write_file(dir + "/m.TOP",
             positions_file(4,
                            "1 1 <script>alert(1)</script>\n2 2 ]]>\n3 3 a&b\n"
                            "4 4 \x1b[31m\x7f\n1 4 caf\xE9\n4 1 \xC3(\n2.5 3 \"q\" 'x'\n"));
  for (const char* name : {"animals", "iris", "digits", "m"}) {
    std::string base = std::string(name) == "m"
                           ? dir + "/m"
                           : golden_path(std::string("mapgen/") + name + "_e3/out");
    for (const char* adapter : {"vga", "ega"}) {
      program_call call;
      call.args = {base};
      call.env = {std::string("BGI_ADAPTER=") + adapter, "-BGI"};
      EXPECT_EQ(svg_run_problems(PROGRAM_PATH, call, dir + "/" + name + "-" + adapter), "")
          << name << " " << adapter;
    }
  }
  EXPECT_EQ(svg_texts(read_file(dir + "/m-vga.svg")).size(), 7u);
  EXPECT_EQ(read_file(dir + "/m-vga.svg").find("<script"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(MapviewSvg, SvgThatCannotBeWrittenOrIsNotNamedIsReported) {
  std::string dir = make_temp_dir();
  write_file(dir + "/m.DIF", uniform_differences(3, 1.0f));
  write_file(dir + "/m.TOP", positions_file(3, ""));
  std::string unwritable = dir + "/none/p.svg";
  program_call call;
  call.args = {dir + "/m"};
  call.env = {"BGI_PNG=" + dir + "/p.png", "BGI_SVG=" + unwritable, "-BGI"};
  program_result r = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "\nError MAPVIEW: Graphics I/O error: the picture cannot be written to " +
                       unwritable + ": No such file or directory\n\n");
  EXPECT_FALSE(file_exists(unwritable));
  call.env = {"BGI_SVG=", "-BGI_PNG", "-BGI"};
  r = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "\nError MAPVIEW: Graphics I/O error: BGI_SVG is empty (BGI_SVG=FILE.svg writes the "
            "picture to that file)\n\nEnvironment variable BGI can be used to point to\n"
            "directory where graphic driver files are to be found\n\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
