// End-to-end tests of csv2vec: the built program on small tables, the vector file compared
// byte for byte and read back by the vector file loader, the reports compared exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/vector_file.h"
#include "tests/support/memory_limit.h"
#include "tests/support/run_program.h"

namespace {

// The usage text with the program's name already in place of %s. It is compared whole, so a change
// to the text in csv2vec.cpp needs the same change here.
const char usage[] =
    "\nTable to vector file\n\nPart of the vector tools\n\n"
    "Syntax: csv2vec -i file.csv [-o file.vec] [-d char] [-H | -N] [-c columns] [-l column]\n"
    "               [-s range|z|none] [-m drop]\n"
    "  -i: the table, - for the standard input\n"
    "  -o: the vector file (default: the standard output)\n"
    "  -d: delimiter, a character or tab (default: comma, semicolon or tab, as found)\n"
    "  -H: the first line is a header; -N: it is not (default: as found)\n"
    "  -c: value columns by name or number, as 2,5-8,weight (default: every column of numbers)\n"
    "  -l: label column by name or number, 0 for the row number (default: the first of text)\n"
    "  -s: scale each value column: range onto [0, 1], z to mean 0 and sd 1, none (default)\n"
    "  -m: drop: leave out rows with a missing or non-numeric value (default: refuse them)\n";

std::string error_report(const std::string& message) {
  return "\nError csv2vec: " + message + "\n\n";
}

// A vector file without its comment lines.
std::string without_comments(const std::string& text) {
  std::string kept;
  size_t start = 0;
  while (start < text.size()) {
    // end lies after the line break, so a kept line keeps its own; a last line without one runs to
    // the end of the text. From "# c\n1\na\n" this leaves "1\na\n".
    size_t end = text.find('\n', start);
    end = end == std::string::npos ? text.size() : end + 1;
    if (text[start] != '#') kept += text.substr(start, end - start);
    start = end;
  }
  return kept;
}

class Csv2vec : public testing::Test {
 protected:
  // googletest makes a new fixture object for each test, so each gets a directory of its own.
  std::string dir = make_temp_dir();

  void write(const std::string& name, const std::string& text) {
    write_file(dir + "/" + name, text);
  }

  // Runs csv2vec in the temporary directory, so that file names are as given here.
  program_result run(const std::vector<std::string>& args, const std::string& input = "") {
    program_call call;
    call.args = args;
    call.directory = dir;
    call.input = input;
    return run_program(PROGRAM_PATH, call);
  }
};

// A name with a blank, a constant column and an empty field beside the label.
const char small_table[] =
    "name,colour,w,s\n"
    "\"big apple\",red,1,10\n"
    "pear,green,3,10\n"
    "fig,,5,10\n";

TEST_F(Csv2vec, SmallTableInEachScaling) {
  // A vector file without its comments holds the length of the vectors, then for each a label line
  // and one value a line. Column w is 1, 3, 5: range gives (3 - 1) / (5 - 1) = 0.5 in the middle,
  // z has mean 3 and sd sqrt(8 / 2) = 2, so -1, 0 and 1. The empty colour of fig leaves no space
  // after its label.
  write("t.csv", small_table);
  const std::string origin =
      "# 3 vectors by csv2vec from \"t.csv\", columns separated by ',', a header on line 1\n"
      "# Labels: column 1 (\"name\"); after each label: column 2 (\"colour\")\n";
  // Expected under range and z alone: with none the tens are written as they are, and nothing is
  // lost to warn of.
  const std::string constant_warning =
      "Warning csv2vec: column 4 (\"s\") holds 10 in every row: its values are written as 0\n";
  struct {
    const char* method;
    std::string comments;
    std::string vectors;
    std::string err;
  } cases[] = {
      {"range",
       "# Values scaled onto [0, 1], each column on its own: value = (x - min) / (max - min)\n"
       "# Value 1: column 3 (\"w\"), min 1, max 5\n"
       "# Value 2: column 4 (\"s\"), every value 10: written as 0\n",
       "2\nbig_apple red\n0\n0\npear green\n0.5\n0\nfig\n1\n0\n", constant_warning},
      {"z",
       "# Values standardised, each column on its own: value = (x - mean) / sd, the sd divided "
       "by n - 1\n"
       "# Value 1: column 3 (\"w\"), mean 3, sd 2\n"
       "# Value 2: column 4 (\"s\"), every value 10: written as 0\n",
       "2\nbig_apple red\n-1\n0\npear green\n0\n0\nfig\n1\n0\n", constant_warning},
      {"none",
       "# Values as in the table\n"
       "# Value 1: column 3 (\"w\")\n"
       "# Value 2: column 4 (\"s\")\n",
       "2\nbig_apple red\n1\n10\npear green\n3\n10\nfig\n5\n10\n", ""},
  };
  for (const auto& c : cases) {
    program_result result = run({"-s", c.method, "-i", "t.csv"});
    EXPECT_EQ(result.status, 0) << c.method;
    EXPECT_EQ(result.out, origin + c.comments + c.vectors) << c.method;
    EXPECT_EQ(result.err, c.err) << c.method;
  }
}

// The vectors of a table under each set of options, the comment lines aside.
TEST_F(Csv2vec, Options) {
  // In the first case a comma would split only one of the two rows, while semicolons give three
  // columns in both; the column with 1,5 kg is text and follows the label. With -c s,3 the values
  // come in that order, s before w, hence 2 then 1, and n, no longer the label, moves behind it as
  // "red a".
  struct {
    const char* what;
    // In the case with an empty first name, the numbers 0 and 1 below it are labels, not values,
    // so the vector length is 1.
    std::string table;
    std::vector<std::string> args;
    // The first line is the vector length, not the number of rows: two rows of one value start
    // with 1. CR and LF inside a field become a space each, which is why x and y stand two apart.
    std::string vectors;
  } cases[] = {
      {"semicolons and decimal commas in a text column",
       "a;1,5 kg;2\nb;3 kg;4\n",
       {},
       "1\na 1,5 kg\n2\nb 3 kg\n4\n"},
      {"semicolons found, no header, the row number labels",
       "1;2\n3;4\n",
       {},
       "2\n1\n1\n2\n2\n3\n4\n"},
      {"a tab given", "x\ty\n1,5\t2\n", {"-d", "tab"}, "1\n1,5\n2\n"},
      {"a delimiter given that is not found", "a|1\nb|2\n", {"-d", "|"}, "1\na\n1\nb\n2\n"},
      {"years in the header, which only -H tells",
       "country,1990,2000\nNL,5,6\n",
       {"-H"},
       "2\nNL\n5\n6\n"},
      {"without -H the same header is a row",
       "country,1990,2000\nNL,5,6\n",
       {},
       "2\ncountry\n1990\n2000\nNL\n5\n6\n"},
      {"-N makes the first row data", "1,2\n3,4\n", {"-N"}, "2\n1\n1\n2\n2\n3\n4\n"},
      {"columns and label chosen",
       "n,c,w,s\na,red,1,2\nb,blue,3,4\n",
       {"-c", "s,3", "-l", "c"},
       "2\nred a\n2\n1\nblue b\n4\n3\n"},
      {"the row number chosen as label", "n,w\na,1\nb,2\n", {"-l", "0"}, "1\n1 a\n1\n2 b\n2\n"},
      {"a line break and blanks in a quoted label", "n,w\n\" a\nb c \",1\n", {}, "1\na_b_c\n1\n"},
      {"a label that would be a comment", "n,w\n#1,1\n", {}, "1\n_1\n1\n"},
      {"line breaks beside the label become spaces",
       "n,c,w\na,\"x\r\ny\",1\n",
       {},
       "1\na x  y\n1\n"},
      {"a byte-order mark, CR LF and blank lines",
       "\xEF\xBB\xBFn,w\r\n\r\na,1\r\n \r\n",
       {},
       "1\na\n1\n"},
      {"pandas' index: the row names label", ",w\n0,1.5\n1,2.5\n", {}, "1\n0\n1.5\n1\n2.5\n"},
      {"rows dropped", "n,w\na,1\nb,\nc,x\nd,4\n", {"-c", "w", "-m", "drop"}, "1\na\n1\nd\n4\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("t.csv", c.table);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-i", "t.csv"});
    program_result result = run(args);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(without_comments(result.out), c.vectors);
  }
}

TEST_F(Csv2vec, Warnings) {
  write("t.csv", "n,w,s\na,1,2\nb,,3\nc,x,4\n");
  program_result result = run({"-i", "t.csv"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "Warning csv2vec: column 2 (\"w\") is left out of the values: line 3 holds no value "
            "(-c with -m drop takes it without such rows)\n");
  // Naming w makes its gaps count: rows b and c go, and only a is left, with s before w as -c
  // lists them: 2, then 1.
  result = run({"-i", "t.csv", "-m", "drop", "-c", "3,w"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.err,
            "Warning csv2vec: 2 rows left out for a missing or non-numeric value, the first on "
            "line 3, column 2 (\"w\")\n");
  EXPECT_NE(result.out.find("# 2 rows left out for a missing or non-numeric value, the first on "
                            "line 3\n"),
            std::string::npos)
      << result.out;
  EXPECT_EQ(without_comments(result.out), "2\na\n2\n1\n");
}

// Whatever fails, nothing is written: no -o file, nothing on the standard output.
TEST_F(Csv2vec, ReportsAndWritesNothing) {
  struct {
    std::vector<std::string> args;
    std::string table;  // t.csv
    std::string err;
  } cases[] = {
      {{}, "", usage},
      {{"-i", "t.csv", "-x"}, "a\n", error_report("Invalid option '-x'")},
      {{"t.csv"}, "a\n", error_report("Invalid parameter \"t.csv\"")},
      {{"-o", "out.vec"}, "a\n", error_report("The input file is missing: give -i file.csv")},
      {{"-i", "t.csv", "-d", "ab"},
       "a\n",
       error_report("Delimiter \"ab\" is not one character other than a quote (-d ';', -d tab)")},
      {{"-i", "t.csv", "-d", "\""},
       "a\n",
       error_report("Delimiter \"\"\" is not one character other than a quote (-d ';', -d tab)")},
      {{"-i", "t.csv", "-s", "minmax"},
       "a\n",
       error_report("Scaling \"minmax\" is not range, z or none")},
      {{"-i", "t.csv", "-m", "zero"}, "a\n", error_report("Missing values \"zero\": only -m drop")},
      {{"-i", "none.csv"},
       "a\n",
       error_report("File \"none.csv\" cannot be read: No such file or directory")},
      {{"-i", "t.csv"}, "", error_report("file \"t.csv\"\nNo rows: the table is empty")},
      {{"-i", "t.csv", "-H"}, "a,b\n", error_report("file \"t.csv\"\nNo rows below the header")},
      {{"-i", "t.csv", "-c", "2"},
       "n,w\na,1\n\nb,\n",
       error_report("file \"t.csv\", line 4, column 2 (\"w\")\nMissing value (-m drop leaves out "
                    "such rows)")},
      {{"-i", "t.csv", "-c", "w"},
       "n,w\na,1\nb, n/a\n",
       error_report("file \"t.csv\", line 3, column 2 (\"w\")\nNo number: \"n/a\" (-m drop leaves "
                    "out such rows)")},
      {{"-i", "t.csv", "-c", "2", "-N"},
       "a,1\nb,1e39\n",
       error_report("file \"t.csv\", line 2, column 2\nNot a finite 32-bit float: \"1e39\" (-m "
                    "drop leaves out such rows)")},
      {{"-i", "t.csv", "-c", "2"},
       "a,1\nb,nan\n",
       error_report("file \"t.csv\", line 2, column 2\nNo number: \"nan\" (-m drop leaves out such "
                    "rows)")},
      {{"-i", "t.csv"},
       "n,w\na,1\n\"\",2\n",
       error_report("file \"t.csv\", line 3, column 1 (\"n\")\nEmpty label (-l chooses another "
                    "column, -l 0 the row number)")},
      {{"-i", "t.csv", "-c", "2", "-m", "drop"},
       "n,w\na,\nb,x\n",
       error_report("file \"t.csv\"\nNo rows left: each has a missing or non-numeric value")},
      {{"-i", "t.csv"},
       "n,w\na,1\nb,2,3\n",
       error_report("file \"t.csv\", line 3, column 3\nA row of 3 columns, where the first row "
                    "(line 1) has 2 columns")},
      {{"-i", "t.csv"},
       "n,w\na,b\n",
       error_report("file \"t.csv\"\nNo column holds only numbers: choose the value columns with "
                    "-c")},
      {{"-i", "t.csv", "-o", "none/out.vec"},
       "n,w\na,1\n",
       error_report("File \"none/out.vec\" cannot be written: No such file or directory")},
  };
  for (const auto& c : cases) {
    // A new directory for each case, so that a file left by one cannot show up in the check of the
    // next.
    std::string case_dir = make_temp_dir();
    write_file(case_dir + "/t.csv", c.table);
    // An -o of the case's own comes later and counts.
    std::vector<std::string> args = c.args;
    if (!args.empty()) args.insert(args.begin(), {"-o", "out.vec"});
    program_call call;
    call.args = args;
    call.directory = case_dir;
    program_result result = run_program(PROGRAM_PATH, call);
    EXPECT_EQ(result.status, 1) << c.err;
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(result.out, "") << c.err;
    // Comparing all the names finds a leftover under another name too, such as that of a temporary
    // file.
    EXPECT_EQ(names_in(case_dir), std::set<std::string>{"t.csv"}) << c.err;
  }
}

// A table of one row has no header to tell by: it is a data row, or refused for its texts.
TEST_F(Csv2vec, OneRowTable) {
  // apple is the label and 150 and 2 the values. In the second table both fields are text, so no
  // column is left for values and the run is refused.
  write("numbers.csv", "apple,150,2\n");
  program_result numbers = run({"-i", "numbers.csv"});
  EXPECT_EQ(numbers.status, 0) << numbers.err;
  EXPECT_EQ(without_comments(numbers.out), "2\napple\n150\n2\n");
  write("names.csv", "name,weight\n");
  program_result names = run({"-i", "names.csv"});
  EXPECT_EQ(names.status, 1);
  EXPECT_EQ(names.err, error_report("file \"names.csv\"\nNo column holds only numbers: choose "
                                    "the value columns with -c"));
}

// The first NUL byte ends the reading: what follows is never read, however much there is.
TEST_F(Csv2vec, NulByteRefusedWhereItIs) {
  const std::string nul_report =
      "A NUL byte: the file is not text (it may be UTF-16; save it as UTF-8)";
  // Under a limit, so that a reading that went on could not take the machine's memory.
  if (memory_limits_work()) {
    program_result zeros = run_with_memory_limit(PROGRAM_PATH, {"-i", "/dev/zero"}, 64 * 1024);
    EXPECT_EQ(zeros.status, 1);
    EXPECT_EQ(zeros.err, error_report("file \"/dev/zero\", line 1, column 1\n" + nul_report));
  }
  std::string table = "n,w\na,1\nb,2";
  table += '\0';
  table += std::string(200000, 'x');  // past the first block of the reading
  // The open quote at the end is a second fault, which a reading past the NUL could report
  // instead.
  program_result late = run({"-i", "-"}, table + "\n\"open");
  EXPECT_EQ(late.status, 1);
  EXPECT_EQ(late.err, error_report("file \"(standard input)\", line 3, column 2\n" + nul_report));
}

// A fault near the start of a stream that goes on for gigabytes is refused where it is read:
// a reading that went on would run out of memory under the limit long before the end.
TEST_F(Csv2vec, FaultAtTheStartOfAnEndlessStreamRefusedAtOnce) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  struct {
    const char* start;
    const char* report;
  } cases[] = {
      {"a,1\nb,2,3\n",
       "line 2, column 3\nA row of 3 columns, where the first row (line 1) has 2 columns"},
      {"\"a\"x,1\n",
       "line 1, column 1\nText after the closing quote (a quote inside a quoted field is "
       "written \"\")"},
      {"a,1\r\nb,\"2\n3\"x\n",
       "line 3, column 2\nText after the closing quote (a quote inside a quoted field is "
       "written \"\")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    // The shell runs the script with $0 as the program and $1 as the start of the stream. ulimit
    // -v counts in units of 1024 bytes, so 65536 is 64 MiB, and it holds for the program as a
    // child of that shell. The redirection covers only the group in braces: complaints of yes or
    // head when the pipe closes vanish, the report of csv2vec does not. The status is that of the
    // pipe's last command, csv2vec.
    program_call call;
    // The stream is bounded (2 GB), so that the test ends even if the refusal waited for it.
    call.args = {
        "-c",
        "ulimit -v 65536 && { printf '%s' \"$1\"; yes c,3 | head -c 2000000000; } 2>/dev/null | "
        "\"$0\" -i -",
        PROGRAM_PATH, c.start};
    program_result result = run_program("/bin/sh", call);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, error_report("file \"(standard input)\", " + std::string(c.report)));
    EXPECT_EQ(result.out, "");
  }
}

TEST_F(Csv2vec, OutputFileAndStandardInput) {
  write("t.csv", small_table);
  program_result to_stdout = run({"-s", "range", "-i", "t.csv"});
  ASSERT_EQ(to_stdout.status, 0);
  program_result to_file = run({"-s", "range", "-i", "t.csv", "-o", "out.vec"});
  EXPECT_EQ(to_file.status, 0);
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(read_file(dir + "/out.vec"), to_stdout.out);
  // A failed run leaves the file of the run before as it was.
  write("bad.csv", "n,w\na,x\n");
  // -c 2 forces the column with x to be read as values, so the run fails after -o was named.
  EXPECT_EQ(run({"-i", "bad.csv", "-c", "2", "-o", "out.vec"}).status, 1);
  EXPECT_EQ(read_file(dir + "/out.vec"), to_stdout.out);
  EXPECT_EQ(names_in(dir), (std::set<std::string>{"t.csv", "bad.csv", "out.vec"}));
  program_result piped = run({"-s", "range", "-i", "-"}, small_table);
  EXPECT_EQ(piped.status, 0) << piped.err;
  // The first comment line names the source, which differs here, so it is left out and checked on
  // its own below.
  EXPECT_EQ(without_comments(piped.out), without_comments(to_stdout.out));
  EXPECT_EQ(piped.out.substr(0, piped.out.find('\n')),
            "# 3 vectors by csv2vec from \"(standard input)\", columns separated by ',', a header "
            "on line 1");
}

// Values in many forms and magnitudes: the loader reads back from the vector file the float
// that the C library reads from the table's text, and under -s range the float of the scaled
// double.
TEST_F(Csv2vec, WrittenNumbersReadBackAsTheSameFloats) {
  // A fixed seed, so that the same library draws the same table in each run.
  std::mt19937 random(21);
  printf("seed 21\n");
  std::uniform_real_distribution<double> mantissa(-10, 10);
  // The size stays at or below 10 * 1e37 = 1e38, which a float can hold; the low end reaches below
  // 1.2e-38, where floats lose digits.
  std::uniform_int_distribution<int> exponent(-40, 37), form(0, 3);
  const int rows = 400, columns = 3;
  std::vector<std::string> texts;
  std::string table;
  for (int r = 0; r < rows; ++r) {
    table += "r" + std::to_string(r);
    for (int c = 0; c < columns; ++c) {
      double x = mantissa(random) * std::pow(10.0, exponent(random));
      // Long enough for %.20f of -1e38: a sign, 39 digits, the point, 20 decimals and the ending
      // NUL make 62.
      char text[64];
      const char* formats[] = {"%.9g", "%.17g", "%.3e", "%.20f"};
      snprintf(text, sizeof text, formats[form(random)], x);
      texts.emplace_back(text);
      table += std::string(",") + text;
    }
    table += "\n";
  }
  write("t.csv", table);
  for (const char* method : {"none", "range"}) {
    SCOPED_TRACE(method);
    ASSERT_EQ(run({"-s", method, "-i", "t.csv", "-o", "t.vec"}).status, 0);
    vector_table loaded;
    load_vector_file(loaded, (dir + "/t.vec").c_str(),
                     {comment_rule::whole_line, "Bestand \"%s\" niet gevonden"});
    // Checked before the entries are indexed; 400 also shows that the first row was not taken for
    // a header.
    ASSERT_EQ(loaded.count, rows);
    ASSERT_EQ(loaded.length, columns);
    for (int c = 0; c < columns; ++c) {
      double smallest = INFINITY, largest = -INFINITY;
      for (int r = 0; r < rows; ++r) {
        // Read from the text again, as the table holds no more than that: %.3e keeps four digits
        // of the number drawn.
        double x = strtod(texts[r * columns + c].c_str(), nullptr);
        smallest = std::min(smallest, x);
        largest = std::max(largest, x);
      }
      for (int r = 0; r < rows; ++r) {
        const std::string& text = texts[r * columns + c];
        // none must match strtof on the text itself; a double rounded to float a second time could
        // differ in the last bit. range subtracts, divides and rounds in the order of
        // scaled_value.
        float expected = strcmp(method, "none") == 0
                             ? strtof(text.c_str(), nullptr)
                             : static_cast<float>((strtod(text.c_str(), nullptr) - smallest) /
                                                  (largest - smallest));
        float got = loaded.entries[r].values[c];
        // Compared by bits, so that -0 and 0 differ: %.20f writes a tiny negative number as -0.000
        // and so on.
        ASSERT_EQ(memcmp(&got, &expected, sizeof got), 0) << text << " read back as " << got;
      }
    }
  }
}

}  // namespace
