/*
 * Runs the built vecview program on small vector files and compares its exit status, its two
 * output streams and its picture with exact expectations. The fixture gives each test a directory
 * of its own, runs the program there and sends the picture to picture.png inside it, so whether
 * that file exists tells whether a picture was produced. Text tests compare whole outputs byte for
 * byte. Pixel tests rely on cell sizes worked out by hand from the layout rules, so a change to
 * grid_layout_of or to the palette means new numbers here.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "screen/graphics_screen.h"
#include "tests/support/golden.h"
#include "tests/support/picture.h"
#include "tests/support/run_program.h"
#include "tests/support/svg_picture.h"

namespace {

// The program's usage text with VECVIEW in place of its %s, as run_vecview sets the program name
// in upper case.
const char* const usage =
    "\nVector Viewer\n\nPart of the vector tools\n\n"
    "Syntax: VECVIEW -i file.vec [-t] [-l float] [-u float]\n"
    "  -t: tekst uitvoer\n  -l: lower bound\n  -u: upper bound\n";

// The report for values that run from 0 to 1 without given bounds, and also for a file without any
// values.
const char* const default_scaling = "Scaling: [0.000000, 1.000000] -> [0, 1]\n";

// The complete text of an error report. Tests compare the whole error stream with it, so an extra
// message fails them too.
std::string report(const std::string& message) {
  return "\nError VECVIEW: " + message + "\n\n";
}

// A vector file: the length line, then each vector's label line and one line per value.
struct test_vector {
  // The whole label line; the program shows only its first word but reserves room for all of it.
  std::string label;
  std::vector<double> values;
};

std::string vector_file(int length, const std::vector<test_vector>& vectors) {
  std::string text = "# test vectors\n" + std::to_string(length) + "\n";
  char line[64];
  for (const auto& v : vectors) {
    text += v.label + "\n";
    for (double value : v.values) {
      // %g keeps six significant digits: 1/6 is written as 0.166667, and expectations must hold
      // for that rounded value.
      snprintf(line, sizeof line, "%g\n", value);
      text += line;
    }
  }
  return text;
}

class VecviewTest : public testing::Test {
 protected:
  void SetUp() override { directory = make_temp_dir(); }
  void TearDown() override { std::filesystem::remove_all(directory); }
  // Returns the full path, though most tests name the file relative to the run's directory. A
  // second call with the same name replaces the contents, which the tests that loop over cases
  // depend on.
  std::string file(const std::string& contents, const std::string& name = "data.vec") {
    std::string path = directory + "/" + name;
    write_file(path, contents);
    return path;
  }
  // vecview with no display; the picture, when there is one, goes to picture.png.
  program_result run(const std::vector<std::string>& args, std::vector<std::string> env = {}) {
    program_call call;
    call.args = args;
    // The reports show VECVIEW for this path: the directories are dropped and the name is put in
    // upper case.
    call.argv0 = "/usr/local/bin/vecview";
    // A name after a minus sign is taken out of the environment, so the display and BGI settings
    // of whoever runs the tests do not change the result.
    call.env = {"-DISPLAY", "-WAYLAND_DISPLAY", "-BGI_ADAPTER", "-BGI", "BGI_PNG=" + png_path()};
    // The test's own entries come last so that they win: "-BGI_PNG" withdraws the picture file set
    // above, and another BGI_PNG= sends it elsewhere.
    call.env.insert(call.env.end(), env.begin(), env.end());
    call.directory = directory;
    return run_program(PROGRAM_PATH, call);
  }
  std::string png_path() const { return directory + "/picture.png"; }
  std::string directory;
};

// The RGB value of a palette number, taken from the same table that open_vecview_screen loads, so
// that tests can name colours by number.
rgb colour(int number) {
  const palette_row& row = vecview_palette[number];
  return register_rgb(row.red, row.green, row.blue);
}

// The rows of the picture where a label's pixels lie, and its columns.
struct extent {
  // The start values lie beyond any pixel on the opposite side, so the first pixel found sets all
  // four. Without one, right and bottom stay -1.
  int left = 1 << 30, right = -1, top = 1 << 30, bottom = -1;
};

// Both top and bottom are included. from_x has to lie right of the grid, since colour 15 also
// fills the cells of value 1 and would be taken for label pixels.
extent white_extent(const picture& shown, int from_x, int top, int bottom) {
  extent e;
  for (int y = top; y <= bottom; ++y) {
    for (int x = from_x; x < shown.width; ++x) {
      if (shown.at(x, y) == colour(15)) {
        e.left = std::min(e.left, x);
        e.right = std::max(e.right, x);
        e.top = std::min(e.top, y);
        e.bottom = std::max(e.bottom, y);
      }
    }
  }
  return e;
}

}  // namespace

TEST_F(VecviewTest, WithoutArgumentsTheUsageText) {
  // With no words argc is 1, so the run ends in usage_exit. The usage text goes to the error
  // stream without the "Error" line of the other failures, but the status is 1 as well.
  program_result result = run({});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, usage);
  EXPECT_EQ(result.out, "");
}

TEST_F(VecviewTest, CommandLineErrors) {
  // A valid file is present, so the cases that name data.vec can fail only on their command line.
  file("1\nv\n1\n");
  // Examined words are upper-cased in place before a report quotes them. So -x is reported as -X
  // and -idata.vec looks for DATA.VEC, while an argument in a word of its own keeps its spelling,
  // as missing.vec does.
  struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"-t"}, "Bestandsnaam ontbreekt"},
      {{"-x"}, "Ongeldige parameter '-X'"},
      {{"-i", "data.vec", "/quiet"}, "Ongeldige parameter '/QUIET'"},
      {{"data.vec"}, "Invalid parameter \"DATA.VEC\""},
      {{"-t", "-i"}, "Missing argument for \"-I\""},
      {{"-i", "data.vec", "-l"}, "Missing argument for \"-L\""},
      {{"-idata.vec"}, "Bestand DATA.VEC niet gevonden"},
      {{"-i", "missing.vec"}, "Bestand missing.vec niet gevonden"},
      {{"-i", "data.vec", "-l", "nan"}, "Bound \"nan\" is not a finite number"},
      {{"-i", "data.vec", "-uinf"}, "Bound \"INF\" is not a finite number"},
  };
  for (const auto& c : cases) {
    program_result result = run(c.args);
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.err, report(c.message));
    EXPECT_EQ(result.out, "") << c.message;
    EXPECT_FALSE(file_exists(png_path())) << c.message;
  }
}

TEST_F(VecviewTest, TextLineHoldsAShadeCellPerValueAndTheFirstWordOfTheLabel) {
  // The levels are floor(13 * s), at most 12: 0.25 gives 3, 0.5 gives 6 and 0.75 gives 9, while 1
  // gives 13 and is held at 12, the full shade. "def" does not appear in the output.
  file(vector_file(3, {{"abc def", {0, 0.5, 1}}, {"x", {1, 0.25, 0.75}}}));
  program_result result = run({"-t", "-i", "data.vec"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "|   |\xB1\xB1\xB1|\xDB\xDB\xDB| abc\n"
            "|\xDB\xDB\xDB|\xB0\xB0\xB0|\xB2\xB2\xB2| x\n");
  EXPECT_EQ(result.err, default_scaling);
  EXPECT_FALSE(file_exists(png_path()));  // text mode opens no screen
}

TEST_F(VecviewTest, ThirteenShadeLevels) {
  std::vector<double> values;
  // Between the bounds 0 and 13 each level is 1 wide, and k + 0.5 lies in its middle. It scales to
  // (k + 0.5) / 13 and lands on level k, far enough from both edges that float rounding cannot
  // move it.
  for (int k = 0; k < 13; ++k) values.push_back(k + 0.5);
  file(vector_file(13, {{"ramp", values}}));
  program_result result = run({"-t", "-i", "data.vec", "-l", "0", "-u", "13"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out,
            "|   |\xB0  |\xB0\xB0 |\xB0\xB0\xB0|\xB1\xB0\xB0|\xB1\xB1\xB0|\xB1\xB1\xB1|\xB2\xB1\xB1"
            "|\xB2\xB2\xB1|\xB2\xB2\xB2|\xDB\xB2\xB2|\xDB\xDB\xB2|\xDB\xDB\xDB| ramp\n");
  EXPECT_EQ(result.err, "Scaling: [0.000000, 13.000000] -> [0, 1]\n");
}

TEST_F(VecviewTest, EveryTextModeOptionSpelling) {
  file(vector_file(2, {{"v", {0, 1}}}));
  // Either prefix and either case will do. In -tx only the letter after the prefix counts, as -t
  // takes no argument and the rest of the word is not looked at.
  for (const char* option : {"-t", "-T", "/t", "/T", "-tx"}) {
    program_result result = run({option, "-i", "data.vec"});
    EXPECT_EQ(result.status, 0) << option;
    EXPECT_EQ(result.out, "|   |\xDB\xDB\xDB| v\n") << option;
  }
}

TEST_F(VecviewTest, BoundsClampAndAreReported) {
  file(vector_file(2, {{"v", {-1, 3}}}));
  // Covers a bound joined to its letter (-l0) and a repeated option, where the last -u, 1, wins
  // over 2. The value -1 is then held at 0 and 3 at 1, and the report has a line for each stretch
  // that was cut off.
  program_result result = run({"-t", "-i", "data.vec", "-l0", "-u", "2", "-u", "1"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "|   |\xDB\xDB\xDB| v\n");
  EXPECT_EQ(result.err,
            "Scaling: [-1.000000, 0.000000] -> 0\n"
            "Scaling: [0.000000, 1.000000] -> [0, 1]\n"
            "Scaling: [1.000000, 3.000000] -> 1\n");
}

TEST_F(VecviewTest, VectorLengthThatIsNoNumberIsReported) {
  file("# vectors\nseveral\nv\n1\n");
  // The length is read before the screen opens, so both modes have to fail alike and leave no
  // picture.
  for (bool text : {true, false}) {
    std::vector<std::string> args{"-i", "data.vec"};
    if (text) args.push_back("-t");
    program_result result = run(args);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, report("file \"data.vec\", line 2\nVectorsize expected"));
    EXPECT_FALSE(file_exists(png_path()));
  }
}

// Editors that save UTF-8 may start the file with a byte-order mark.
TEST_F(VecviewTest, ByteOrderMarkBeforeTheVectorLength) {
  // The literal is split because a hex escape takes every hex digit that follows: joined, "\xBF2"
  // would be read as one escape.
  file(
      "\xEF\xBB\xBF"
      "2\nv\n0\n1\n");
  program_result result = run({"-t", "-i", "data.vec"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "|   |\xDB\xDB\xDB| v\n");
  EXPECT_EQ(result.err, default_scaling);
}

TEST_F(VecviewTest, FileErrorsAreReportedBeforeAnythingIsShown) {
  // The cases are a missing length, a value missing at the end, a word or nan in place of a value,
  // and bounds of zero width. In "first one" and "second" the vector reported is the one whose
  // value is wrong, not the first.
  struct {
    std::string contents;
    std::string message;
  } cases[] = {
      {"", "Unexpected end of file in \"data.vec\""},
      {"# only a comment\n\n", "Unexpected end of file in \"data.vec\""},
      {"2\nv\n1\n", "Unexpected end of file in \"data.vec\""},
      {"2\nv\n1\nlots\n", "file \"data.vec\", line 4\nMissing value for vector 'v'"},
      {"1\nfirst one\n1\nsecond\nnan\n",
       "file \"data.vec\", line 5\nMissing value for vector 'second'"},
      {"1\nv\n1\nw\n1\n", "Lower and upper bound are both 1.000000: the scale has no width"},
  };
  for (const auto& c : cases) {
    file(c.contents);
    for (bool text : {true, false}) {
      std::vector<std::string> args{"-i", "data.vec"};
      if (text) args.push_back("-t");
      // Only the case whose message speaks of a bound is run with -l and -u; the others have to
      // fail without them.
      if (c.message.find("bound") != std::string::npos) {
        args.insert(args.end(), {"-l", "1", "-u", "1"});
      }
      program_result result = run(args);
      EXPECT_EQ(result.status, 1) << c.contents;
      EXPECT_EQ(result.err, report(c.message)) << c.contents;
      // Empty output in text mode as well shows that no line is written before the file has been
      // read to its end.
      EXPECT_EQ(result.out, "") << c.contents;
      EXPECT_FALSE(file_exists(png_path())) << c.contents;
    }
  }
}

TEST_F(VecviewTest, ScreenGridOfTwentyValuesAndThirtyVectors) {
  std::vector<test_vector> vectors;
  for (int r = 0; r < 30; ++r) {
    std::vector<double> values;
    // Neighbours differ both along a row and down a column, so a grid shifted by one cell would
    // show wrong colours.
    for (int k = 0; k < 20; ++k) values.push_back((r + k) % 3 / 2.0);  // 0, 0.5 or 1
    // "sixsix" is the widest label, 6 * 8 = 48 pixels. That gives cells of (639 - 5 - 48) / 20 =
    // 29 by 479 / 30 = 15 pixels, both below the limit of a tenth of the screen.
    vectors.push_back({r == 4 ? "sixsix" : "v" + std::to_string(r), values});
  }
  file(vector_file(20, vectors));
  program_result result = run({"-i", "data.vec"});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, default_scaling);
  picture shown = read_png(png_path());
  ASSERT_EQ(shown.width, 640);
  ASSERT_EQ(shown.height, 480);
  // Cells of 29 by 15 pixels: the fill inside, colours 1, 8 and 15 for 0, 0.5 and 1.
  const int fills[3] = {1, 8, 15};
  for (int r = 0; r < 30; ++r) {
    for (int k = 0; k < 20; ++k) {
      rgb expected = colour(fills[(r + k) % 3]);
      // Outlines lie on the multiples of 29 and 15. This pixel and the next one checked are the
      // first and last of the fill that no outline covers, so together they fix the size of the
      // cell.
      EXPECT_EQ(shown.at(29 * k + 1, 15 * r + 1), expected) << "row " << r << " value " << k;
      EXPECT_EQ(shown.at(29 * k + 28, 15 * r + 14), expected) << "row " << r << " value " << k;
    }
  }
  // Outlines: dotted colour 5 over solid black, two pixels of each from every corner.
  EXPECT_EQ(shown.at(29, 0), colour(5));
  EXPECT_EQ(shown.at(30, 0), colour(5));
  EXPECT_EQ(shown.at(31, 0), colour(0));
  EXPECT_EQ(shown.at(32, 0), colour(0));
  EXPECT_EQ(shown.at(33, 0), colour(5));
  EXPECT_EQ(shown.at(29, 2), colour(0));
  EXPECT_EQ(shown.at(580, 15), colour(5));  // the right edge of the last cell
  EXPECT_EQ(shown.at(580, 17), colour(0));
  EXPECT_EQ(shown.at(0, 450), colour(5));  // the bottom edge of the last row
  EXPECT_EQ(shown.at(2, 450), colour(0));
  EXPECT_EQ(shown.at(5, 451), colour(0));  // below the grid: background
  // Labels from x = 585, centred on y = 15 r + 7: rows 15 r + 3 to 15 r + 10.
  for (int r : {0, 4, 29}) {
    // The search starts one pixel right of the grid's edge at 20 * 29 = 580, so white fills are
    // not counted.
    extent e = white_extent(shown, 581, 15 * r, 15 * r + 14);
    // "sixsix" has 6 characters, the other labels a "v" and the digits of the row: 2 for row 0 and
    // 3 for row 29.
    int characters = r == 4 ? 6 : static_cast<int>(std::to_string(r).size()) + 1;
    EXPECT_GE(e.left, 585) << r;
    EXPECT_LE(e.left, 586) << r;
    EXPECT_LT(e.right, 585 + 8 * characters) << r;
    // The last glyph may leave up to three blank columns at its right: six characters fill 585 to
    // 632, so the last white pixel has to lie from 629 on.
    EXPECT_GE(e.right, 585 + 8 * characters - 4) << r;
    EXPECT_GE(e.top, 15 * r + 3) << r;
    EXPECT_LE(e.bottom, 15 * r + 10) << r;
  }
}

TEST_F(VecviewTest, CellsAreAtMostATenthOfTheScreen) {
  // Room alone would allow cells of (639 - 5 - 8) / 2 = 313 by 479 / 3 = 159 pixels; the limits
  // 639 / 10 = 63 and 479 / 10 = 47 decide instead.
  file(vector_file(2, {{"a", {0, 1}}, {"b", {1, 0}}, {"c", {0.5, 0.5}}}));
  program_result result = run({"-i", "data.vec"});
  ASSERT_EQ(result.status, 0) << result.err;
  picture shown = read_png(png_path());
  // Cells of 63 by 47 pixels: outlines at x = 0, 63, 126 and y = 0, 47, 94, 141.
  EXPECT_EQ(shown.at(62, 46), colour(1));
  EXPECT_EQ(shown.at(64, 46), colour(15));
  EXPECT_EQ(shown.at(64, 48), colour(1));
  EXPECT_EQ(shown.at(125, 140), colour(8));
  EXPECT_EQ(shown.at(63, 1), colour(5));
  EXPECT_EQ(shown.at(1, 47), colour(5));
  EXPECT_EQ(shown.at(126, 95), colour(5));
  EXPECT_EQ(shown.at(126, 141), colour(0));  // the 48th pixel of a dotted side
  EXPECT_EQ(shown.at(100, 160), colour(0));
  // The labels start 5 pixels right of the grid, centred on their rows: 23, 70 and 117.
  extent a = white_extent(shown, 127, 0, 46);
  // The grid ends at 2 * 63 = 126, and the label starts 5 pixels further.
  EXPECT_GE(a.left, 131);
  // The font is 8 pixels high, so text centred on 23 covers rows 19 to 26.
  EXPECT_GE(a.top, 19);
  EXPECT_LE(a.bottom, 26);
}

TEST_F(VecviewTest, LabelAreaCountsTheWholeLabelLine) {
  std::vector<double> values(20, 1.0);
  file(vector_file(20, {{"abc def", values}}));
  // On a scale from 0 to 1 every value of 1 fills its cell with colour 15.
  program_result result = run({"-i", "data.vec", "-l", "0", "-u", "1"});
  ASSERT_EQ(result.status, 0) << result.err;
  picture shown = read_png(png_path());
  // Seven characters, 56 pixels: cells of (639 - 5 - 56) / 20 = 28, the label at x = 565, and
  // only its first word is written.
  EXPECT_EQ(shown.at(559, 1), colour(15));
  // The right edge is at 20 * 28 = 560. Had only "abc" been measured, 24 pixels, the cells would
  // be (639 - 5 - 24) / 20 = 30 wide and the edge at 600.
  EXPECT_EQ(shown.at(560, 0), colour(5));
  EXPECT_EQ(shown.at(560, 2), colour(0));
  extent e = white_extent(shown, 561, 0, 46);
  EXPECT_GE(e.left, 565);
  EXPECT_LT(e.right, 565 + 24);
}

TEST_F(VecviewTest, Utf8LabelsTakeACellPerCharacter) {
  std::vector<double> values(20, 0.0);
  // Measured in bytes the label would take 56 pixels and the cells would shrink to 28, with the
  // grid's edge at 560 instead of 580.
  file(vector_file(20, {{"\xC3\xA9l\xC3\xA8ve", values}}));  // 5 characters in 7 bytes
  program_result result = run({"-i", "data.vec"});
  ASSERT_EQ(result.status, 0) << result.err;
  picture shown = read_png(png_path());
  // (639 - 5 - 40) / 20 = 29
  EXPECT_EQ(shown.at(580, 0), colour(5));
  extent e = white_extent(shown, 581, 0, 46);
  EXPECT_GE(e.left, 585);
  EXPECT_LT(e.right, 585 + 40);
  // The last white pixel has to lie in the fifth character cell, so the whole word is drawn, one
  // cell per character.
  EXPECT_GE(e.right, 585 + 32);
}

// The grids of two examples and of a fixture of labels in UTF-8, in Latin-1 and with stray bytes,
// compared pixel for pixel with tests/golden/vecview. The digits have too many vectors for a row
// of pixels each.
TEST_F(VecviewTest, GoldenPictures) {
  const std::string examples = TEST_DATA_DIR;
  expect_golden_screens(
      "vecview",
      {{"animals", examples + "/animals.vec"},
       {"iris", examples + "/iris.vec"},
       {"labels", golden_path("mapgen/labels.vec")}},
      [&](const std::string& file, const std::string& adapter, const std::string& png) {
        // These entries replace the fixture's defaults, so each run draws for the adapter asked
        // for, into the file that is compared.
        program_result result = run({"-i", file}, {"BGI_ADAPTER=" + adapter, "BGI_PNG=" + png});
        EXPECT_EQ(result.status, 0) << result.err;
      });
}

TEST_F(VecviewTest, TwoColourScreenFailsTheColourTest) {
  file(vector_file(1, {{"a", {1}}}));
  // The file can be drawn, so the refusal comes from the colour test in open_graphics_screen, with
  // the message that open_vecview_screen hands it.
  program_result result = run({"-i", "data.vec"}, {"BGI_ADAPTER=cga"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, report("Videokaart met minimaal 16 kleuren vereist"));
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(file_exists(png_path()));
}

TEST_F(VecviewTest, WithoutDisplayTheStartUpIsRefused) {
  file(vector_file(1, {{"a", {1}}}));
  // Taking BGI_PNG away as well leaves neither a display nor a picture file to draw to.
  program_result result = run({"-i", "data.vec"}, {"-BGI_PNG"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err,
            report("Graphics hardware not detected (no display; BGI_PNG=FILE.png writes the "
                   "picture to a file)\n\nEnvironment variable BGI can be used to point to\n"
                   "directory where graphic driver files are to be found"));
  EXPECT_EQ(result.out, "");
  // Text mode needs no screen.
  result = run({"-i", "data.vec", "-t"}, {"-BGI_PNG"});
  EXPECT_EQ(result.status, 0);
}

TEST_F(VecviewTest, DisplayThatCannotBeOpenedIsRefused) {
  file(vector_file(1, {{"a", {1}}}));
  // Looks for a display number without a socket file, so that the run does not reach an X server
  // that happens to be active.
  int number = 500;
  while (file_exists("/tmp/.X11-unix/X" + std::to_string(number))) ++number;
  std::string display = ":" + std::to_string(number);
  program_result result = run({"-i", "data.vec"}, {"-BGI_PNG", "DISPLAY=" + display});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, report("Graphics hardware not detected (display " + display +
                               " cannot be opened; BGI_PNG=FILE.png writes the picture to a "
                               "file)\n\nEnvironment variable BGI can be used to point to\n"
                               "directory where graphic driver files are to be found"));
}

TEST_F(VecviewTest, GridsWithoutRoomAreRefusedBeforeOrWithoutAPicture) {
  std::vector<test_vector> many;
  // The EGA screen is 350 pixels high, so max_y is 349 and 350 vectors are one too many: the
  // bottom outline needs a row of pixels of its own.
  for (int r = 0; r < 350; ++r) many.push_back({"v", {1}});
  // check_drawable catches the first two cases before the screen opens. The other two need the
  // screen's size and fail in grid_layout_of: 80 characters take 640 pixels, which leaves 639 - 5
  // - 640 = -6 for the cells.
  struct {
    std::string contents;
    std::string adapter;
    std::string message;
  } cases[] = {
      {"1\n", "vga", "file \"data.vec\"\nNo vectors"},
      {"0\nfirst\nsecond\n", "vga", "file \"data.vec\"\nVector length 0: no cells to draw"},
      {vector_file(1, {{std::string(80, 'x'), {1}}}), "vga",
       "file \"data.vec\"\n1 values and labels of 640 pixels do not fit on a screen 640 pixels "
       "wide"},
      {vector_file(1, many), "ega",
       "file \"data.vec\"\n350 vectors do not fit on a screen 350 "
       "pixels high"},
  };
  for (const auto& c : cases) {
    file(c.contents);
    program_result result = run({"-i", "data.vec"}, {"BGI_ADAPTER=" + c.adapter});
    EXPECT_EQ(result.status, 1) << c.message;
    EXPECT_EQ(result.err, report(c.message));
    // This has to hold even for the cases that fail with the screen already open.
    EXPECT_FALSE(file_exists(png_path())) << c.message;
  }
}

TEST_F(VecviewTest, TextModeHasNoLimitOfTheScreen) {
  // With length 0 add_row adds no cells, so a line is only "| " and the label. The comment after
  // "second" is not part of the label.
  file("0\nfirst\nsecond # comment\n");
  program_result result = run({"-t", "-i", "data.vec"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "| first\n| second\n");
  // A length without vectors is an error on the screen but valid as text: no lines, and the
  // default scaling report.
  file("3\n");
  result = run({"-t", "-i", "data.vec"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, default_scaling);
}

TEST_F(VecviewTest, PictureThatCannotBeWrittenIsReported) {
  file(vector_file(1, {{"a", {1}}}));
  // The directory "none" does not exist, so the run can draw its picture but not create the file.
  program_result result = run({"-i", "data.vec"}, {"BGI_PNG=" + directory + "/none/p.png"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, report("Graphics I/O error: the picture cannot be written to " + directory +
                               "/none/p.png: No such file or directory"));
}

TEST_F(VecviewTest, TextThatCannotBeWrittenIsReported) {
  file(vector_file(2, {{"a", {0, 1}}}));
  program_call call;
  // The shell is there for the redirection; exec puts the program in its place, so the status is
  // the program's own. Writing to /dev/full fails with "No space left on device".
  call.args = {"-c", std::string("exec ") + PROGRAM_PATH + " -t -i data.vec > /dev/full"};
  call.directory = directory;
  call.argv0 = "sh";
  program_result result = run_program("/bin/sh", call);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, report("Write error on the standard output: No space left on device"));
}

TEST_F(VecviewTest, SecondReadingOfAPipeIsReported) {
  // A pipe gives its contents once: it cannot be rewound for the second reading.
  program_call call;
  // The shell hands its standard input on to the program, which opens it by name like any other
  // file.
  call.args = {"-c", std::string("exec ") + PROGRAM_PATH + " -t -i /dev/stdin"};
  call.input = vector_file(1, {{"a", {1}}, {"b", {0}}});
  call.env = {"-DISPLAY", "-WAYLAND_DISPLAY"};
  call.argv0 = "sh";
  program_result result = run_program("/bin/sh", call);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, report("file \"/dev/stdin\"\nCannot be read twice (it cannot be rewound)"));
  // run_vecview tests the position with ftell before its first pass, so nothing has been read or
  // written when it refuses.
  EXPECT_EQ(result.out, "");
}

// The examples that fit on the screen and a grid whose labels hold markup, control characters
// and invalid UTF-8, on both screens of 16 colours: each SVG lies on the pixels of the PNG of
// the same run, and without the PNG the run is the same.
TEST_F(VecviewTest, SvgLiesOnThePixelsOfThePng) {
  const char* labels[] = {
      "<script>alert(1)</script>", "]]>", "a&b \"q\" 'x'", "\x1b[31m\x7f", "caf\xE9", "\xC3("};
  std::vector<test_vector> vectors;
  for (int r = 0; r < 30; ++r) {
    std::vector<double> values;
    // Gives the seven values 0, 1/6 up to 1, in a pattern that differs from row to row.
    for (int k = 0; k < 20; ++k) values.push_back((r * k) % 7 / 6.0);
    vectors.push_back({r < 6 ? labels[r] : "v" + std::to_string(r), values});
  }
  std::string grid = file(vector_file(20, vectors), "grid.vec");
  const std::string examples = TEST_DATA_DIR;
  for (std::string input : {examples + "/animals.vec", examples + "/iris.vec", grid}) {
    for (const char* adapter : {"vga", "ega"}) {
      program_call call;
      call.args = {"-i", input};
      call.argv0 = "/usr/local/bin/vecview";
      call.env = {"-DISPLAY", "-WAYLAND_DISPLAY", "-BGI", std::string("BGI_ADAPTER=") + adapter};
      // Input and adapter both go into the name, so the six runs do not overwrite each other's
      // files.
      std::string name = std::filesystem::path(input).stem().string() + "-" + adapter;
      // An empty string means that no difference was found; otherwise the text itself appears in
      // the failure message.
      EXPECT_EQ(svg_run_problems(PROGRAM_PATH, call, directory + "/" + name), "") << name;
    }
  }
  std::string svg = read_file(directory + "/grid-vga.svg");
  // One text for each of the 30 vectors: labels with control characters or invalid bytes must not
  // be dropped.
  EXPECT_EQ(svg_texts(svg).size(), 30u);
  // The first label holds a script tag, which may appear in the SVG only as text, not as an
  // element.
  EXPECT_EQ(svg.find("<script"), std::string::npos);
}
