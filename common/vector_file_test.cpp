/*
 * Checks how vector files are loaded and how distances are rounded. A loading test writes its text
 * to a fresh temporary file, runs load_vector_file on it and looks at the resulting table. A bad
 * file ends the program, so those cases run in a child process, whose exit code and error text are
 * compared. The distance test recomputes each sum by its own formula and demands the same float.
 */
#include "common/vector_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "common/diagnostics.h"
#include "tests/support/report.h"
#include "tests/support/run_program.h"

namespace {

// The second field is the report for a file that cannot be opened; the last case of Reports
// expects this text with the name put in for %s.
const line_reader_settings reader_settings{comment_rule::whole_line,
                                           "Bestand \"%s\" niet gevonden"};

std::string temp_file(const std::string& contents) {
  // Made on the first call and shared by later ones; the counter gives each file its own name
  // (v0.vec, v1.vec), so no call overwrites an earlier file.
  static std::string directory = make_temp_dir();
  static int counter;
  std::string path = directory + "/v" + std::to_string(counter++) + ".vec";
  write_file(path, contents);
  return path;
}

// With a byte-order mark before it too, as editors that save UTF-8 write it.
TEST(VectorFile, LoadsTheDocumentedExample) {
  // Only the first word is the label, so the second vector is pear; 1.25e1 is 12.5, which a float
  // holds exactly, hence the plain equality below.
  std::string text = "2\n# comment\napple\n0.5\n1.25e1\n\npear  red\n-3\n4\n";
  for (std::string path : {temp_file(text), temp_file("\xEF\xBB\xBF" + text)}) {
    for (table_layout layout : {table_layout::contiguous, table_layout::references}) {
      vector_table table;
      table.layout = layout;
      load_vector_file(table, path.c_str(), reader_settings);
      ASSERT_EQ(table.count, 2);
      EXPECT_EQ(table.length, 2);
      EXPECT_STREQ(entry_at(table, 0).label, "apple");
      EXPECT_EQ(entry_at(table, 0).values[1], 12.5f);
      EXPECT_STREQ(entry_at(table, 1).label, "pear");
      EXPECT_EQ(entry_at(table, 1).values[0], -3.0f);
      EXPECT_EQ(entry_at(table, 1).ordinal, 1);
    }
  }
}

TEST(VectorFile, LengthRulesAndGrowth) {
  // The length may be hexadecimal. The table grows by 256, so the 257th vector forces a second
  // growth, to 512, and entry 256 is the first one stored after it.
  std::string text = "0x1\n# c\n";
  for (int i = 0; i < 257; ++i)
    text += "v" + std::to_string(i) + " 9 9\n" + std::to_string(i) + " # x\n";
  vector_table table;
  load_vector_file(table, temp_file(text).c_str(), reader_settings);
  EXPECT_EQ(table.length, 1);
  EXPECT_EQ(table.count, 257);
  EXPECT_EQ(table.capacity, 512);
  EXPECT_STREQ(table.entries[256].label, "v256");
  EXPECT_EQ(table.entries[256].values[0], 256.0f);
}

// A blank after the number ends it; what follows is not read.
TEST(VectorFile, LengthLineWithWordsAfterTheNumber) {
  // The third line holds a semicolon yet loads, because the tab before it has already ended the
  // number.
  for (const char* first : {"3 values", "3 # length", "3\t;4", "  3  ", "0x3 hex"}) {
    vector_table table;
    load_vector_file(table, temp_file(std::string(first) + "\na\n1\n2\n3\n").c_str(),
                     reader_settings);
    EXPECT_EQ(table.length, 3) << first;
    EXPECT_EQ(table.count, 1) << first;
  }
}

TEST(VectorFile, Reports) {
  set_program_name("mapgen", name_case::as_typed);
  struct {
    std::string contents;
    std::string message;  // %s stands for the file name
  } cases[] = {
      {"", "Unexpected end of file in \"%s\""},
      {"# only comments\n\n", "Unexpected end of file in \"%s\""},
      {"\nsize\n", "file \"%s\", line 2\nVectorsize expected"},
      // Rows of a table, whose number runs on into another character, are no vector length.
      {"2.5,1.3\n0.5,2\n",
       "file \"%s\", line 1\nVectorsize expected\nThe file looks like a table: csv2vec turns a "
       "table into a vector file"},
      {"# t\n3;4\na\n1\n2\n3\n",
       "file \"%s\", line 2\nVectorsize expected\nThe file looks like a table: csv2vec turns a "
       "table into a vector file"},
      {"sepal,petal\n1,2\n",
       "file \"%s\", line 1\nVectorsize expected\nThe file looks like a table: csv2vec turns a "
       "table into a vector file"},
      {"12abc\n", "file \"%s\", line 1\nVectorsize expected"},
      {"3#length\n", "file \"%s\", line 1\nVectorsize expected"},
      {"0x1g\n", "file \"%s\", line 1\nVectorsize expected"},
      {"2\na\n1\n", "Unexpected end of file in \"%s\""},
      {"2\na\n1\n# c\nword\n", "file \"%s\", line 5\nMissing value for vector 'a'"},
      {"1\na\nnan\n", "file \"%s\", line 3\nMissing value for vector 'a'"},
      {"1\na\n-inf\n", "file \"%s\", line 3\nMissing value for vector 'a'"},
      {"1\na\n1e999\n", "file \"%s\", line 3\nMissing value for vector 'a'"},
      {"3\n", "file \"%s\"\nNo vectors"},
      {"0\na\n", "file \"%s\", line 1\nVectorsize must be at least 1"},
      {"-2\n", "file \"%s\", line 1\nVectorsize must be at least 1"},
  };
  for (const auto& c : cases) {
    std::string path = temp_file(c.contents);
    size_t at = c.message.find("%s");
    // Adding 2 steps over the characters of %s, so each message in the list must contain one.
    std::string message = c.message.substr(0, at) + path + c.message.substr(at + 2);
    vector_table table;
    // The load fills the child's copy of the table, so this one stays empty. Eq compares the whole
    // error output, which leaves no room for extra text around the report.
    EXPECT_EXIT(as_program([&] { load_vector_file(table, path.c_str(), reader_settings); }),
                testing::ExitedWithCode(1), testing::Eq("\nError mapgen: " + message + "\n\n"))
        << c.contents;
  }
  vector_table table;
  EXPECT_EXIT(as_program([&] { load_vector_file(table, "/nonexistent.vec", reader_settings); }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError mapgen: Bestand \"/nonexistent.vec\" niet gevonden\n\n"));
}

// The square and the addition are formed in double, only the sum is rounded: about a third
// of these sums come out otherwise when the square is rounded to float first.
TEST(SquaredDistance, RoundsTheDifferenceAndTheSumToFloat) {
  std::mt19937 random(99);
  printf("seed 99\n");
  std::normal_distribution<float> normal;
  for (int trial = 0; trial < 1000; ++trial) {
    float x[7], y[7];
    // With y about a hundred times larger than x, the subtraction usually loses low bits, so its
    // rounding matters.
    for (int k = 0; k < 7; ++k) x[k] = normal(random), y[k] = normal(random) * 100;
    float sum = 0;
    for (int k = 0; k < 7; ++k) {
      // Double has more than twice the digits of float, so subtracting in double and then rounding
      // gives the same float as subtracting in float.
      double d = static_cast<float>(static_cast<double>(x[k]) - y[k]);
      // The square of a 24-bit float fits in a double's 53 bits, so only the addition and the cast
      // round.
      sum = static_cast<float>(static_cast<double>(sum) + d * d);
    }
    ASSERT_EQ(squared_distance(x, y, 7), sum);
  }
}

}  // namespace
