/*
 * Checks how vecview maps a scaled value to a level, reads and measures a vector file, lays out
 * the grid and builds its text cells. The file tests feed strings through a line reader, where
 * read_vector_length runs first because its result tells measure_vectors how many value lines
 * follow each label. Cases that must end the program run under EXPECT_EXIT, which compares the
 * exit status and the whole error output of a child process.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/diagnostics.h"
#include "tests/support/report.h"
#include "vecview/measure.h"
#include "vecview/screen_grid.h"
#include "vecview/shades.h"

// With n = last - first + 1, the expected level is first plus the whole part of s * n, held at
// last. In 1..15, 0.5 gives 1 + 7 = 8, while 1.0 would give 16 and stays at 15. 0.0666 * 15 is
// 0.999, just short of level 2.
TEST(LevelOf, IntervalsOfEqualWidthWithTheTopValueInTheLastLevel) {
  struct {
    float s;
    int first, last, level;
  } cases[] = {
      {0.0f, 1, 15, 1},       {0.5f, 1, 15, 8},        {1.0f, 1, 15, 15},
      {1.0f / 15, 1, 15, 2},  {0.0666f, 1, 15, 1},     {14.0f / 15, 1, 15, 15},
      {0.9333f, 1, 15, 14},   {0.0f, 0, 12, 0},        {0.5f, 0, 12, 6},
      {1.0f, 0, 12, 12},      {12.0f / 13, 0, 12, 12}, {0.923f, 0, 12, 11},
      {0.999999f, 0, 12, 12}, {1.0f / 13, 0, 12, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(level_of(c.s, c.first, c.last), c.level)
        << c.s << " in " << c.first << ".." << c.last;
  }
}

// The line reader on a text, as the program reads its file.
struct text_file {
  // fmemopen reads from contents without copying it, so the string is declared before the reader
  // and outlives it.
  explicit text_file(const std::string& text) : contents(text) {
    attach_data_stream(reader, fmemopen(contents.data(), contents.size(), "r"), "t.vec");
  }
  ~text_file() { close_data_file(reader); }
  std::string contents;
  line_reader reader{line_reader_settings{comment_rule::hash_word, "Bestand %s niet gevonden"}};
};

TEST(VectorLength, ReadAsAnUnsignedDecimalAtTheStartOfTheLine) {
  // The largest unsigned long is expected both for -1, which wraps, and for the number too big for
  // the type. The byte-order mark is a literal of its own, since an 8 right after it would join
  // the hex escape.
  struct {
    const char* text;
    unsigned long length;
  } cases[] = {
      {"13\n", 13},
      {"  7 values\n", 7},
      {"+4\n", 4},
      {"010\n", 10},         // decimal, not octal
      {"100000\n", 100000},  // wider than 16 bits, not wrapped
      {"-1\n", static_cast<unsigned long>(-1)},
      {"99999999999999999999999\n", static_cast<unsigned long>(-1)},
      {"# comment\n\n 5 # five\n", 5},
      {"6\t;7\n", 6},
      {"\xEF\xBB\xBF"
       "8\n",
       8},  // after a byte-order mark
  };
  for (const auto& c : cases) {
    text_file file(c.text);
    EXPECT_EQ(read_vector_length(file.reader), c.length) << c.text;
  }
}

TEST(VectorLength, LineWithoutANumberIsReported) {
  set_program_name("vecview", name_case::upper);
  // A number that runs on into another character is a row of a table, not a length; a row
  // with a comma or a semicolon gets the line that names csv2vec.
  const std::string report = "\nError VECVIEW: file \"t.vec\", line 2\nVectorsize expected\n";
  const std::string table_report =
      report + "The file looks like a table: csv2vec turns a table into a vector file\n";
  struct {
    const char* text;
    std::string expected;
  } cases[] = {
      {"# size\nfive\n", report},    {"\n-x\n", report},        {"# x\n+ 3\n", report},
      {"\n2.5,1.3\n", table_report}, {"\n3;4\n", table_report}, {"\nlength,width\n", table_report},
      {"\n12abc\n", report},         {"\n0x10\n", report},      {"\n3#4\n", report}};
  for (const auto& c : cases) {
    const char* text = c.text;
    EXPECT_EXIT(as_program([&] {
                  text_file file(text);
                  read_vector_length(file.reader);
                }),
                testing::ExitedWithCode(1), testing::Eq(c.expected + "\n"))
        << text;
  }
}

// The second label sets the width: 12 characters of 8 pixels are 96, where counting bytes would
// give 104 and counting the first label's comment 17 * 8 = 136. Text after a number is passed
// over.
TEST(FirstPass, CountsVectorsWidestLabelLineAndNotesValues) {
  text_file file(
      "2\n"
      "abc def # comment\n"
      "1\n"
      "-2.5 rest\n"
      "caf\xC3\xA9 au lait\n"  // 12 characters in 13 bytes
      "3e1\n"
      "0\n");
  vector_measure measure;
  value_scale scale;
  measure.length = read_vector_length(file.reader);
  measure_vectors(file.reader, measure, scale);
  EXPECT_EQ(measure.count, 2);
  EXPECT_EQ(measure.label_width, 12 * 8);
  EXPECT_EQ(scale.data_min, -2.5f);
  EXPECT_EQ(scale.data_max, 30.0f);
}

// A value must be finite as a float, so 1e39, beyond the limit of about 3.4e38, counts as missing
// just like nan. The report names the label read last, and a file that ends too early is reported
// without a line number.
TEST(FirstPass, BadValuesAreReportedWithTheirVector) {
  set_program_name("vecview", name_case::upper);
  struct {
    const char* text;
    const char* report;
  } cases[] = {
      {"1\nv1 x\n2\nv2\nabc\n", "file \"t.vec\", line 5\nMissing value for vector 'v2'"},
      {"1\nv1\nnan\n", "file \"t.vec\", line 3\nMissing value for vector 'v1'"},
      {"1\nv1\n-inf\n", "file \"t.vec\", line 3\nMissing value for vector 'v1'"},
      {"1\nv1\n1e39\n", "file \"t.vec\", line 3\nMissing value for vector 'v1'"},
      {"2\nv1\n1\n", "Unexpected end of file in \"t.vec\""},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(as_program([&] {
                  text_file file(c.text);
                  vector_measure measure;
                  value_scale scale;
                  measure.length = read_vector_length(file.reader);
                  measure_vectors(file.reader, measure, scale);
                }),
                testing::ExitedWithCode(1),
                testing::Eq(std::string("\nError VECVIEW: ") + c.report + "\n\n"))
        << c.text;
  }
}

// max_x and max_y are the highest coordinates, 639 for a screen 640 wide. Divisions drop the
// remainder, so labels of 56 pixels leave 578 / 20 = 28, and the upper limits are 639 / 10 = 63
// and 479 / 10 = 47.
TEST(GridLayout, CellsShareTheScreenAndStayBelowATenth) {
  struct {
    int max_x, max_y;
    long label_width;
    unsigned long length;
    long count;
    int cell_width, cell_height;
  } cases[] = {
      {639, 479, 48, 20, 30, 29, 15},  // (639 - 5 - 48) / 20 and 479 / 30
      {639, 479, 48, 20, 3, 29, 47},   // 479 / 3 = 159 is above 479 / 10
      {639, 479, 48, 2, 30, 63, 15},   // 586 / 2 = 293 is above 639 / 10
      {639, 349, 0, 634, 349, 1, 1},   // one pixel per value and per vector
      {639, 479, 56, 20, 1, 28, 47},
  };
  for (const auto& c : cases) {
    vector_measure measure;
    measure.length = c.length;
    measure.count = c.count;
    measure.label_width = c.label_width;
    grid_layout layout = grid_layout_of(measure, c.max_x, c.max_y, "t.vec");
    EXPECT_EQ(layout.cell_width, c.cell_width) << c.length << " values, " << c.count << " vectors";
    EXPECT_EQ(layout.cell_height, c.cell_height)
        << c.length << " values, " << c.count << " vectors";
  }
}

// 635 values would share 634 pixels, which makes a cell width of 0. Labels of 640 pixels leave 639
// - 5 - 640 = -6, which must count as no room although length is unsigned.
TEST(GridLayout, GridsWithoutAPixelPerCellAreRefused) {
  set_program_name("vecview", name_case::upper);
  struct {
    long label_width;
    unsigned long length;
    long count;
    const char* report;
  } cases[] = {
      {0, 635, 10,
       "file \"t.vec\"\n635 values and labels of 0 pixels do not fit on a screen 640 pixels wide"},
      {640, 1, 10,
       "file \"t.vec\"\n1 values and labels of 640 pixels do not fit on a screen 640 pixels wide"},
      {8, 3, 480, "file \"t.vec\"\n480 vectors do not fit on a screen 480 pixels high"},
  };
  for (const auto& c : cases) {
    vector_measure measure;
    measure.length = c.length;
    measure.count = c.count;
    measure.label_width = c.label_width;
    EXPECT_EXIT(as_program([&] { grid_layout_of(measure, 639, 479, "t.vec"); }),
                testing::ExitedWithCode(1),
                testing::Eq(std::string("\nError VECVIEW: ") + c.report + "\n\n"));
  }
  // The measure left at its default must count as 0: here the vectors, below the values.
  vector_measure empty;
  empty.length = 3;
  EXPECT_EXIT(as_program([&] { check_drawable(empty, "t.vec"); }), testing::ExitedWithCode(1),
              testing::Eq("\nError VECVIEW: file \"t.vec\"\nNo vectors\n\n"));
  vector_measure no_values;
  no_values.count = 2;
  EXPECT_EXIT(
      as_program([&] { check_drawable(no_values, "t.vec"); }), testing::ExitedWithCode(1),
      testing::Eq("\nError VECVIEW: file \"t.vec\"\nVector length 0: no cells to draw\n\n"));
}

std::string shade_cells(bool unicode) {
  std::string cells;
  for (int level = 0; level <= 12; ++level) add_shade_cell(cells, level, unicode);
  return cells;
}

// Each level raises one of the cell's three characters by one shade, from left to right. Level 4 =
// 3 + 1 thus has three light characters with the first raised to medium, and level 12 = 4 * 3 is
// full throughout.
TEST(ShadeCells, CodePage437BytesOrTheirUnicodeBlocks) {
  EXPECT_EQ(shade_cells(false),
            "|   |\xB0  |\xB0\xB0 |\xB0\xB0\xB0|\xB1\xB0\xB0|\xB1\xB1\xB0|\xB1\xB1\xB1|\xB2\xB1\xB1"
            "|\xB2\xB2\xB1|\xB2\xB2\xB2|\xDB\xB2\xB2|\xDB\xDB\xB2|\xDB\xDB\xDB");
  EXPECT_EQ(shade_cells(true),
            "|   |\u2591  |\u2591\u2591 |\u2591\u2591\u2591|\u2592\u2591\u2591|\u2592\u2592\u2591"
            "|\u2592\u2592\u2592|\u2593\u2592\u2592|\u2593\u2593\u2592|\u2593\u2593\u2593"
            "|\u2588\u2593\u2593|\u2588\u2588\u2593|\u2588\u2588\u2588");
}
