/*
 * Runs small CSV texts through read_table and find_delimiter and compares what comes back with
 * tables of expected results. For texts that parse, two helpers turn the csv_table into plain
 * vectors, which gtest can compare and print: one gives the decoded fields, the other the physical
 * line of each record. Texts with a fault run in a child process, since the report ends the
 * program, and the parent compares the child's exit code and error output.
 */
#include "csv2vec/csv_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/report.h"

using namespace std::string_literals;

namespace {

using rows = std::vector<std::vector<std::string>>;

rows fields_of(const csv_table& table) {
  rows result(table.rows);
  for (size_t r = 0; r < table.rows; ++r) {
    for (size_t c = 0; c < table.columns; ++c) {
      // field_text gives a view into the table's text, so the string is built in place as a copy
      // that outlives the table.
      result[r].emplace_back(field_text(table, field_at(table, r, c)));
    }
  }
  return result;
}

std::vector<long> first_lines(const csv_table& table) {
  std::vector<long> lines;
  for (size_t r = 0; r < table.rows; ++r) lines.push_back(field_at(table, r, 0).line);
  return lines;
}

TEST(ReadTable, FieldsAndTheirLines) {
  struct {
    const char* what;
    std::string text;
    char delimiter;
    rows fields;
    std::vector<long> lines;  // the physical line of each record
  } cases[] = {
      {"plain", "a,b\n1,2\n", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"no line end at the end", "a,b\n1,2", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"quoted delimiter and doubled quotes",
       "\"x,y\",\"say \"\"hi\"\"\"\n",
       ',',
       {{"x,y", "say \"hi\""}},
       {1}},
      {"line breaks inside quotes move the lines on",
       "\"a\nb\",1\n\"c\r\nd\",2\nz,3\n",
       ',',
       {{"a\nb", "1"}, {"c\r\nd", "2"}, {"z", "3"}},
       {1, 3, 5}},
      {"CR LF", "a;b\r\n1;2\r\n", ';', {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"CR LF after a closing quote",
       "\"a\",\"b\"\r\n1,\"2\" \r\n",
       ',',
       {{"a", "b"}, {"1", "2"}},
       {1, 2}},
      {"a lone CR after a closing quote", "\"a\"\r\"b\"\r", ',', {{"a"}, {"b"}}, {1, 2}},
      {"lone CR, as old spreadsheets wrote", "a,b\r1,2\r", ',', {{"a", "b"}, {"1", "2"}}, {1, 2}},
      {"empty lines and lines of blanks are no records",
       "\n a,b\n\n  \t \n1,2\n\n",
       ',',
       {{" a", "b"}, {"1", "2"}},
       {2, 5}},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "a,b\n1,2\n",
       ',',
       {{"a", "b"}, {"1", "2"}},
       {1, 2}},
      {"blanks around a quoted field", "  \"a\" ,b\n", ',', {{"a", "b"}}, {1}},
      {"a quote inside a plain field stays", "5\" screen,x\n", ',', {{"5\" screen", "x"}}, {1}},
      {"empty fields", ",,\n1,,\n", ',', {{"", "", ""}, {"1", "", ""}}, {1, 2}},
      {"an empty quoted field", "\"\",1\n", ',', {{"", "1"}}, {1}},
      {"tabs as delimiters are not blanks", "a\tb\n\t\n", '\t', {{"a", "b"}, {"", ""}}, {1, 2}},
      {"one column", "x\n1\n2\n", ',', {{"x"}, {"1"}, {"2"}}, {1, 2, 3}},
      {"nothing", "", ',', {}, {}},
      {"only a byte-order mark and blank lines", "\xEF\xBB\xBF\n\n", ',', {}, {}},
  };
  for (const auto& c : cases) {
    csv_table table = read_table(c.text, c.delimiter, "t.csv");
    EXPECT_EQ(fields_of(table), c.fields) << c.what;
    EXPECT_EQ(first_lines(table), c.lines) << c.what;
  }
}

// For a ragged row the column is the first that one of the two records lacks: 2 fields against 3
// give min(2, 3) + 1 = 3, and so do 3 against 2.
TEST(ReadTable, FaultsNameTheLineAndTheColumn) {
  // The expected reports below begin with this name, so it is set before the first child runs.
  set_program_name("csv2vec", name_case::as_typed);
  struct {
    // A std::string, with the s suffix on literals that hold NUL bytes: a plain char pointer would
    // end at the first one.
    std::string text;
    std::string report;
  } cases[] = {
      {"a,b,c\n1,2\n",
       "line 2, column 3\nA row of 2 columns, where the first row (line 1) has 3 columns"},
      {"a,b\n\n1,2,3\n",
       "line 3, column 3\nA row of 3 columns, where the first row (line 1) has 2 columns"},
      {"\"a\nb\",c\n1,2\nx\n",
       "line 4, column 2\nA row of 1 column, where the first row (line 1) has 2 columns"},
      {"a,b\n1,\"open\n2,3\n",
       "line 2, column 2\nThe quoted field that starts here has no closing quote"},
      {"a,b\n1,\"x\"y\n",
       "line 2, column 2\nText after the closing quote (a quote inside a quoted field is written "
       "\"\")"},
      {"a,b\n1,x\0y\n"s,
       "line 2, column 2\nA NUL byte: the file is not text (it may be UTF-16; save it as UTF-8)"},
      {"\xFF\xFE"
       "a\0,\0b\0\n\0"s,
       "line 1, column 1\nA NUL byte: the file is not text (it may be UTF-16; save it as UTF-8)"},
  };
  for (const auto& c : cases) {
    // Eq compares the whole error output, so extra text fails the case as well as missing text.
    EXPECT_EXIT(as_program([&] { read_table(c.text, ',', "t.csv"); }), testing::ExitedWithCode(1),
                testing::Eq("\nError csv2vec: file \"t.csv\", " + c.report + "\n\n"))
        << c.text;
  }
}

// Candidates are tried as tab, semicolon, comma. In "1,5;2,5" over "3,5;4,5" the comma also splits
// evenly, into 3 and 3 fields, but the semicolon's 2 and 2 are found first. For "a;b;c" over "1;2"
// no candidate gives an even split of two or more, so the 3 fields of the first record decide.
TEST(FindDelimiter, TheOneThatSplitsTheFirstRecordsAlike) {
  struct {
    const char* what;
    std::string text;
    char delimiter;
  } cases[] = {
      {"comma", "a,b,c\n1,2,3\n", ','},
      {"semicolon with decimal commas", "1,5;2,25\n3,5;4\n", ';'},
      {"semicolons even where every value has a decimal comma", "1,5;2,5\n3,5;4,5\n", ';'},
      {"tab beside commas in the text", "Smith, J\t5\nDoe, A\t6\n", '\t'},
      {"delimiters inside quotes do not count", "\"a;b\",1\n\"c;d;e\",2\n", ','},
      {"a record that runs on past the sample's first line", "\"a\nb\";1\nc;2\n", ';'},
      {"one column", "x\n1\n", ','},
      {"nothing", "", ','},
      {"ragged in every candidate: the widest first record", "a;b;c\n1;2\n", ';'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(find_delimiter(c.text), c.delimiter) << c.what;
  }
}

}  // namespace
