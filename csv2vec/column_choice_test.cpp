/*
 * Checks the header guess, the plans and the reports of the column choice on small tables written
 * out as text. Each test is a list of cases run through one loop. The two lists of plans share
 * expect_plan, which compares every field of the plan but the header flag, while the reports are
 * matched against the whole error output of a child process. Expected columns are 0-based indices,
 * whereas the options, notes and reports count from 1.
 */
#include "csv2vec/column_choice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/report.h"

namespace {

// Goes through the real reader, so quotes and line numbers in the cases are the reader's own work.
csv_table table_of(const std::string& text) {
  return read_table(text, ',', "t.csv");
}

TEST(LooksLikeHeader, TextAboveNumbers) {
  struct {
    const char* text;
    bool header;
  } cases[] = {
      {"name,weight\napple,150\n", true},
      {"1,2\n3,4\n", false},
      {"name,weight\n", false},             // nothing below to tell by
      {"name,colour\napple,red\n", false},  // no number anywhere
      {",w,s\n0,1.5,2\n1,3,4\n", true},     // pandas' index column
      {"\"\",\"w\"\n\"a\",1\n", true},      // R's row names
      {"country,1990\nNL,5\n", false},      // a number in the first row: -H tells
      {"a,b\nx,y\nz,3\n", true},            // a number further down is enough
      {" name , w \n apple , 1.5 \n", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(looks_like_header(table_of(c.text)), c.header) << c.text;
  }
}

struct plan_case {
  const char* what;
  std::string text;
  bool header;
  const char* values;  // -c
  const char* label;   // -l
  std::vector<size_t> chosen;
  long label_column;  // -1 for the row number
  std::vector<size_t> others;
  std::vector<std::string> notes;
};

// A negative label_column expects the row number as the label; plan.label is then left unchecked,
// as it has no meaning.
void expect_plan(const plan_case& c) {
  SCOPED_TRACE(c.what);
  // The table is a temporary that is gone after this statement. The plan may outlive it because it
  // holds indices and strings of its own.
  column_plan plan = choose_columns(table_of(c.text), c.header, c.values, c.label, "t.csv");
  EXPECT_EQ(plan.values, c.chosen);
  EXPECT_EQ(plan.row_number_label, c.label_column < 0);
  if (c.label_column >= 0) {
    EXPECT_EQ(plan.label, static_cast<size_t>(c.label_column));
  }
  EXPECT_EQ(plan.others, c.others);
  EXPECT_EQ(plan.notes, c.notes);
}

TEST(ChooseColumns, Defaults) {
  // Columns 2 and 3 hold numbers in both data rows and become the values; fruit, the first with
  // text, labels, and colour is left for the others.
  const std::string fruit = "fruit,colour,w,s\napple,red,1,2\npear,green,3,4\n";
  const plan_case cases[] = {
      {"numbers become values, the first text the label",
       fruit,
       true,
       nullptr,
       nullptr,
       {2, 3},
       0,
       {1},
       {}},
      {"numbers only: the row number labels",
       "1,2\n3,4\n",
       false,
       nullptr,
       nullptr,
       {0, 1},
       -1,
       {},
       {}},
      {"a label column after the values",
       "w,name\n1,a\n2,b\n",
       true,
       nullptr,
       nullptr,
       {0},
       1,
       {},
       {}},
      {"pandas' index: the row names label, never a value",
       ",w,s\n0,1,2\n1,3,4\n",
       true,
       nullptr,
       nullptr,
       {1, 2},
       0,
       {},
       {}},
      {"R's row names", "\"\",\"w\"\n\"a\",1\n\"b\",2\n", true, nullptr, nullptr, {1}, 0, {}, {}},
      {"a column with gaps is left out with a note, and is no label",
       "w,n,s\n,a,2\n1,b,3\n5,c,4\n",
       true,
       nullptr,
       nullptr,
       {2},
       1,
       {0},
       {"column 1 (\"w\") is left out of the values: line 2 holds no value (-c with -m drop "
        "takes it without such rows)"}},
      {"the note quotes what stands in the way",
       "n,w,s\na,1,5\nb, n/a ,6\n",
       true,
       nullptr,
       nullptr,
       {2},
       0,
       {1},
       {"column 2 (\"w\") is left out of the values: line 3 holds \"n/a\" (-c with -m drop "
        "takes it without such rows)"}},
      {"an empty column is no label",
       "w,,n\n1,,a\n2,,b\n",
       true,
       nullptr,
       nullptr,
       {0},
       2,
       {1},
       {}},
      {"of two text columns the first labels",
       "a,b,w\nx,y,1\n",
       true,
       nullptr,
       nullptr,
       {2},
       0,
       {1},
       {}},
  };
  for (const plan_case& c : cases) expect_plan(c);
}

TEST(ChooseColumns, ByNameNumberAndRange) {
  const std::string fruit = "fruit,colour,w,s\napple,red,1,2\npear,green,3,4\n";
  // Here "2019" is the name of index 1, and "3" that of index 3, although the third column is
  // index 2: the lookup by name has to win for {1, 3} to come out.
  const std::string years = "id,2019,2020,3\na,1,2,3\n";
  const plan_case cases[] = {
      {"numbers in the order given", fruit, true, "4,3", nullptr, {3, 2}, 0, {1}, {}},
      {"names, blanks around them aside", fruit, true, " s , w", nullptr, {3, 2}, 0, {1}, {}},
      {"a range", fruit, true, "3-4", nullptr, {2, 3}, 0, {1}, {}},
      {"the label by name", fruit, true, nullptr, "colour", {2, 3}, 1, {0}, {}},
      {"the label by number", fruit, true, nullptr, "2", {2, 3}, 1, {0}, {}},
      {"the row number as the label", fruit, true, nullptr, "0", {2, 3}, -1, {0, 1}, {}},
      {"a label that is also a value", fruit, true, "3", "3", {2}, 2, {0, 1, 3}, {}},
      {"a name first, then a number", years, true, "2019,3", nullptr, {1, 3}, 0, {2}, {}},
      {"without a header, numbers", "a,1,2\nb,3,4\n", false, "3,2", nullptr, {2, 1}, 0, {}, {}},
  };
  for (const plan_case& c : cases) expect_plan(c);
}

// The cases cover both sources of a wrong choice, -c and -l, and the defaults finding no column of
// numbers. The fourteen digits of 99999999999999 exceed what column_number converts, yet must give
// the same report as a plain 5. In "3,w" the repeat shows only after w is resolved to column 3.
TEST(ChooseColumns, Reports) {
  // The reports begin with the program's name, so it has to be set before the first of them is
  // compared.
  set_program_name("csv2vec", name_case::as_typed);
  const std::string fruit = "fruit,colour,w,s\napple,red,1,2\npear,green,3,4\n";
  struct {
    std::string text;
    bool header;
    const char* values;
    const char* label;
    std::string report;
  } cases[] = {
      {fruit, true, "weight", nullptr, "No column \"weight\" in the header of \"t.csv\""},
      {fruit, true, "5", nullptr, "No column 5 in \"t.csv\": its columns are 1 to 4"},
      {fruit, true, "0", nullptr, "No column 0 in \"t.csv\": its columns are 1 to 4"},
      {fruit, true, "99999999999999", nullptr,
       "No column 99999999999999 in \"t.csv\": its "
       "columns are 1 to 4"},
      {fruit, true, nullptr, "size", "No column \"size\" in the header of \"t.csv\""},
      {"a,b\n1,2\n", false, "b", nullptr,
       "No column \"b\" in \"t.csv\", which has no header: choose columns by number"},
      {"x,y,x\n1,2,3\n", true, "x", nullptr,
       "The name \"x\" is that of columns 1 and 3 of \"t.csv\": choose by number"},
      {fruit, true, "3,w", nullptr, "Column 3 is chosen twice in -c \"3,w\""},
      {fruit, true, "4-3", nullptr, "The columns 4-3 run backwards: give the smaller number first"},
      {fruit, true, "3,,4", nullptr, "An empty column name in -c \"3,,4\""},
      {"n,w\na,1\nb,n/a\n", true, nullptr, nullptr,
       "file \"t.csv\"\nNo column holds only numbers: choose the value columns with -c"},
  };
  for (const auto& c : cases) {
    // error_exit ends the process, so each case runs in a child of its own. Eq asks for the
    // complete output, line breaks included, so an extra warning would fail the case as well.
    EXPECT_EXIT(
        as_program([&] { choose_columns(table_of(c.text), c.header, c.values, c.label, "t.csv"); }),
        testing::ExitedWithCode(1), testing::Eq("\nError csv2vec: " + c.report + "\n\n"))
        << c.report;
  }
}

}  // namespace
