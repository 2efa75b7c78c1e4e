// End-to-end tests of vecps: the built program on small vector files, the page compared byte
// for byte and rendered by Ghostscript, the reports compared exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// The fixed pieces of the page, written out here from the page's description, apart from the
// program's own copy of them.
const char prolog_a[] = R"ps(/Width 14 def
/Height 14 def
/Margin 72 def

0.5 setlinewidth

/Times-Roman findfont 10 scalefont setfont

/v {
)ps";

// The body of v for squares, with the value on the stack: the gray is 1 minus the value, so 0
// fills white and 1 black. fill and stroke each clear the path and with it the current point, so
// currentpoint leaves the corner on the stack beforehand and moveto takes it back. The last line
// steps one cell to the right.
const char square_body[] = R"ps(  neg 1.0 add setgray
  currentpoint
  Width 0 rlineto
  0 Height rlineto
  Width neg 0 rlineto
  closepath
  fill
  moveto
  currentpoint
  0 setgray
  Width 0 rlineto
  0 Height rlineto
  Width neg 0 rlineto
  closepath
  stroke
  moveto
  Width 0 rmoveto
)ps";

// The body of v for circles. The root makes the area, not the radius, follow the value: 0.25 gives
// 0.5 * 7 = 3.5 as radius, a quarter of the area of the full circle of radius 7. currentpoint
// leaves the centre on the stack for arc, and moving to r, 0 first puts the point where the arc
// starts, so that no line from the centre joins the path. grestore brings back the cell's corner
// for the step to the right.
const char circle_body[] = R"ps(  sqrt
  gsave
    Width 2 div Height 2 div rmoveto
    Width Height lt { Width } { Height } ifelse 2 div mul /r exch def
    currentpoint
    r 0 rmoveto
    r 0 360 arc fill
  grestore
  Width 0 rmoveto
)ps";

// Closes v and defines l, which shows the label one w to the right of the cells and then moves to
// the left margin, one Height lower, for the next row. SHIFT is half the Height minus the middle
// of the dash's box, which centres text on the row. Its pathbbox results stay on the operand stack
// through grestore. ml and SHIFT are defined after l but before its first call, which is when the
// names are looked up.
const char prolog_b[] = R"ps(} bind def

/l {
  gsave
    ml SHIFT rmoveto
    show
  grestore
  Margin
  currentpoint exch pop
  Height sub moveto
} bind def

/ml (w) stringwidth pop def

Margin 700 moveto

/SHIFT Height 2 div
gsave
  newpath
  0 0 moveto
  (-) false charpath
  pathbbox
grestore
exch pop add exch pop
2 div
sub def

)ps";

// The l of the last vector has already moved to the margin of the row below, so the title stands
// there, shifted like a label.
const char trailer[] = "0 SHIFT rmoveto\nTitle show\n\nshowpage\n";

// Expected on the standard error when the program is run without any words, with exit status 1.
const char usage[] =
    "\nPart of the vector tools\n\n"
    "Syntax: vecps -i file.vec [-c] [-l float] [-u float]\n"
    "  -c: area of circle\n"
    "  -l: lower bound\n"
    "  -u: upper bound\n";

// box holds the two bounds that vary, the lower y and the right x, in that order; the top is 700 +
// 14, the first row's upper edge. The title comes in two forms because a comment and a PostScript
// string escape different characters.
std::string header(const std::string& box, const std::string& comment_title,
                   const std::string& escaped_title) {
  return "%!PS\n%%BoundingBox: 72 " + box + " 714\n%%Creator: vecps, part of the vector tools\n" +
         "%%Title: " + comment_title + "\n%%EndComments\n\n/Title (" + escaped_title + ") def\n\n";
}

// One title serves for both places, so this fits names without parentheses, backslashes or line
// breaks; for others a test calls header itself.
std::string page(const std::string& box, const std::string& title, bool circles,
                 const std::string& vectors) {
  return header(box, title, title) + prolog_a + (circles ? circle_body : square_body) + prolog_b +
         vectors + trailer;
}

// The second line of a page, the one with the bounding box.
std::string box_line(const std::string& page_text) {
  // Starts just after the first newline. substr takes a length, hence the start subtracted from
  // the position of the next newline.
  size_t start = page_text.find('\n') + 1;
  return page_text.substr(start, page_text.find('\n', start) - start);
}

// For runs under the name vecps; a test that starts the program under another name writes its
// report out in full.
std::string error_report(const std::string& message) {
  return "\nError vecps: " + message + "\n\n";
}

// GoogleTest builds a new fixture object for each test, so each test gets its own directory from
// the initializer of dir and sees no files of another test.
class Vecps : public testing::Test {
 protected:
  std::string dir = make_temp_dir();

  void write(const std::string& name, const std::string& text) {
    write_file(dir + "/" + name, text);
  }

  // Runs vecps in the temporary directory, so that file names are as given here.
  program_result run(const std::vector<std::string>& args, const std::string& argv0 = "") {
    program_call call;
    call.args = args;
    call.directory = dir;
    call.argv0 = argv0;
    return run_program(PROGRAM_PATH, call);
  }

  // Writes the page into the temporary directory and has Ghostscript render it.
  void expect_renders(const std::string& page_text, const std::string& what) {
    // Each page goes to the same name, so a test must not keep a file of its own as page.ps.
    std::string path = dir + "/page.ps";
    write_file(path, page_text);
    EXPECT_EQ(render_postscript(path), "") << what;
  }

  // A successful run: exit status 0, the page renders; returns the page.
  std::string chart(const std::vector<std::string>& args, const std::string& what = "") {
    // The checks are EXPECTs, so after a failed run the page is still returned and the caller's
    // comparison is reported too. The error text is added to the message to tell why the run
    // failed.
    program_result r = run(args);
    EXPECT_EQ(r.status, 0) << what << r.err;
    expect_renders(r.out, what);
    return r.out;
  }
};

// Two vectors of three values: the scale runs from -1 to 2.
const char small_file[] = "3\n# two fruits\napple red\n0\n0.5\n\n1\npear\n2\n-1\n1\n";
// Each value v becomes (v + 1) / 3: 0 gives 0.333333, 0.5 gives 0.5, 2 gives 1 and -1 gives 0. The
// comment and the blank line of the file leave no trace.
const char small_vectors[] =
    "0.333333 v\n0.500000 v\n0.666667 v\n(apple red) l\n\n"
    "1.000000 v\n0.000000 v\n0.666667 v\n(pear) l\n\n";

// The report goes to the standard error also on success, which keeps the standard output a pure
// PostScript file.
TEST_F(Vecps, SquarePageByteForByte) {
  write("small.vec", small_file);
  program_result r = run({"-i", "small.vec"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "Scaling: [-1.000000, 2.000000] -> [0, 1]\n");
  // Lower y 700 - 2 * 14, right x 78 + 3 * 14 + 5 * 9 for the label line "apple red".
  EXPECT_EQ(r.out, page("672 165", "small.vec", false, small_vectors));
  expect_renders(r.out, "square page");
}

// Both spellings of the flag count, and a file name may be attached to -i. The expected cells are
// those of the square page: the root is taken by the PostScript code, not by the program.
TEST_F(Vecps, CirclePageByteForByte) {
  write("small.vec", small_file);
  for (const char* flag : {"-c", "-circles"}) {
    program_result r = run({flag, "-ismall.vec"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "Scaling: [-1.000000, 2.000000] -> [0, 1]\n");
    EXPECT_EQ(r.out, page("672 165", "small.vec", true, small_vectors)) << flag;
    expect_renders(r.out, flag);
  }
}

// The expected right edge of 165 also shows that the CR is not counted with the label: a tenth
// character in "apple red" would make it 170.
TEST_F(Vecps, CrLfLinesCommentsAndAByteOrderMarkReadAlike) {
  std::string crlf = "  # leading comment\r\n\r\n";
  // Every line end becomes CR LF, the blank line's and the comment's included, behind a comment
  // and a blank line that come before the vector length.
  for (char c : std::string(small_file))
    crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  write("crlf.vec", crlf);
  EXPECT_EQ(chart({"-i", "crlf.vec"}), page("672 165", "crlf.vec", false, small_vectors));
  // A byte-order mark at the start, as editors that save UTF-8 write it, is skipped.
  write("mark.vec", "\xEF\xBB\xBF" + std::string(small_file));
  EXPECT_EQ(chart({"-i", "mark.vec"}), page("672 165", "mark.vec", false, small_vectors));
}

TEST_F(Vecps, ScalingReportComesBeforeThePage) {
  write("small.vec", small_file);
  program_call call;
  // This -c belongs to the shell, not to vecps. With 2>&1 both streams share one pipe, so r.out
  // holds them in the order in which they were written.
  call.args = {"-c", "cd '" + dir + "' && '" + PROGRAM_PATH + "' -i small.vec 2>&1"};
  program_result r = run_program("/bin/sh", call);
  EXPECT_EQ(r.status, 0);
  // rfind from position 0 can match nowhere but at the start, so 0 means that the output begins
  // with the report and the page follows at once.
  EXPECT_EQ(r.out.rfind("Scaling: [-1.000000, 2.000000] -> [0, 1]\n%!PS\n", 0), 0u);
}

TEST_F(Vecps, BoundsFromTheCommandLine) {
  // Values 0 to 10; -u 5 clamps the upper half to 1, -l 2.5 the lower quarter to 0.
  write("ten.vec", "2\nlow\n0\n2.5\nhigh\n7.5\n10\n");
  // With -u 5, 2.5 becomes 0.5 while 7.5 would become 1.5 and is clamped to 1. With 2.5 to 12.5,
  // 7.5 becomes 5 / 10 and 10 becomes 7.5 / 10. In the last case the lower bound of 20 lies above
  // the largest value, 10, and the scale falls back to the data. No other.vec exists there, so an
  // -i that a later one replaces must not be opened.
  struct bound_case {
    std::vector<std::string> args;
    std::string report, vectors;
  } cases[] = {
      {{"-i", "ten.vec"},
       "Scaling: [0.000000, 10.000000] -> [0, 1]\n",
       "0.000000 v\n0.250000 v\n(low) l\n\n0.750000 v\n1.000000 v\n(high) l\n\n"},
      {{"-i", "ten.vec", "-u", "5"},
       "Scaling: [0.000000, 5.000000] -> [0, 1]\nScaling: [5.000000, 10.000000] -> 1\n",
       "0.000000 v\n0.500000 v\n(low) l\n\n1.000000 v\n1.000000 v\n(high) l\n\n"},
      {{"-i", "ten.vec", "-l2.5", "-u 12.5"},
       "Scaling: [0.000000, 2.500000] -> 0\nScaling: [2.500000, 12.500000] -> [0, 1]\n",
       "0.000000 v\n0.000000 v\n(low) l\n\n0.500000 v\n0.750000 v\n(high) l\n\n"},
      // Given twice, the later value counts; bounds the wrong way round are both computed.
      {{"-l", "1", "-i", "other.vec", "-l", "20", "-i", "ten.vec"},
       "Scaling: [0.000000, 10.000000] -> [0, 1]\n",
       "0.000000 v\n0.250000 v\n(low) l\n\n0.750000 v\n1.000000 v\n(high) l\n\n"},
  };
  int index = 0;
  for (const bound_case& c : cases) {
    std::string what = "case " + std::to_string(index++);
    program_result r = run(c.args);
    EXPECT_EQ(r.status, 0) << what;
    EXPECT_EQ(r.err, c.report) << what;
    // Two rows give 700 - 28 = 672; two cells and the four characters of "high" give 78 + 28 + 20
    // = 126.
    EXPECT_EQ(r.out, page("672 126", "ten.vec", false, c.vectors)) << what;
    expect_renders(r.out, what);
  }
}

TEST_F(Vecps, ScaleOfFilesWithoutSpread) {
  // Here the scale reaches at least half a unit past the single value on both sides and covers at
  // least 0 to 1. For 3 that is 0 to 3.5, so 3 / 3.5 = 0.857143; for 0.2 it is -0.3 to 1, so 0.5 /
  // 1.3 = 0.384615. A file with no vectors gets 0 to 1, and a box with its lower edge at 700 and
  // room for one cell.
  struct spread_case {
    std::string file, box, report, vectors;
  } cases[] = {
      {"1\n", "700 92", "Scaling: [0.000000, 1.000000] -> [0, 1]\n", ""},
      {"1\na\n3\nb\n3\n", "672 97", "Scaling: [0.000000, 3.500000] -> [0, 1]\n",
       "0.857143 v\n(a) l\n\n0.857143 v\n(b) l\n\n"},
      {"1\na\n0.2\n", "686 97", "Scaling: [-0.300000, 1.000000] -> [0, 1]\n",
       "0.384615 v\n(a) l\n\n"},
  };
  for (const spread_case& c : cases) {
    write("spread.vec", c.file);
    program_result r = run({"-i", "spread.vec"});
    EXPECT_EQ(r.status, 0) << c.file;
    EXPECT_EQ(r.err, c.report) << c.file;
    EXPECT_EQ(r.out, page(c.box, "spread.vec", false, c.vectors)) << c.file;
    expect_renders(r.out, c.file);
  }
}

TEST_F(Vecps, SecondPassValuesAreNotNarrowedToFloat) {
  // 16777217 is no float: narrowed it would be 16777216 and scale to 0.2, not 0.4.
  write("wide.vec", "1\nx\n16777217\n");
  program_result r = run({"-i", "wide.vec", "-l", "16777215", "-u", "16777219"});
  // The bounds are floats: at this size floats lie 2 apart, so 16777219 is rounded to 16777220 and
  // the width is 5. The value stays a double and gives 2 / 5 = 0.4; as the float 16777216 it would
  // give 1 / 5.
  EXPECT_EQ(r.err, "Scaling: [16777215.000000, 16777220.000000] -> [0, 1]\n");
  EXPECT_EQ(r.out, page("686 97", "wide.vec", false, "0.400000 v\n(x) l\n\n"));
}

TEST_F(Vecps, BoundingBoxAndVectorSizes) {
  std::string four = "4\n";
  // The longest label counts, not the last: "abcde" gives 78 + 4 * 14 + 5 * 5 = 159, and three
  // rows give 700 - 42 = 658.
  for (const char* label : {"ab", "abcde", "c d"}) four += std::string(label) + "\n1\n2\n3\n4\n";
  write("four.vec", four);
  EXPECT_EQ(box_line(chart({"-i", "four.vec"})), "%%BoundingBox: 72 658 159 714");

  // 100 is the largest length that is taken: 78 + 100 * 14 + 4 * 5 = 1498.
  std::string hundred = "100\nfull\n";
  for (int k = 0; k < 100; ++k) hundred += std::to_string(k) + "\n";
  write("hundred.vec", hundred);
  EXPECT_EQ(box_line(chart({"-i", "hundred.vec"})), "%%BoundingBox: 72 686 1498 714");

  // atoi reads the 12 and ignores the words after it.
  std::string twelve = "12 values per vector\nrow\n";
  for (int k = 0; k < 12; ++k) twelve += "0.5\n";
  write("twelve.vec", twelve);
  std::string page_text = chart({"-i", "twelve.vec"});
  EXPECT_EQ(box_line(page_text), "%%BoundingBox: 72 686 261 714");
  std::string cells;
  for (int k = 0; k < 12; ++k) cells += "0.500000 v\n";
  // The search text runs on into the trailer, so it also shows that the row has exactly these
  // cells at its end and that no further vector follows.
  EXPECT_NE(page_text.find(cells + "(row) l\n\n0 SHIFT"), std::string::npos);
}

TEST_F(Vecps, ManyVectorsAndLongLabelsAreNotWrapped) {
  // 50 rows reach y 0; 2400 rows and a 7000-character label line lie beyond 16-bit numbers.
  std::string fifty = "1\n";
  // The last row ends at 700 - 50 * 14 = 0, and labels such as "v49" give 78 + 14 + 15 = 107.
  for (int i = 0; i < 50; ++i) fifty += "v" + std::to_string(i) + "\n1\n";
  write("fifty.vec", fifty);
  EXPECT_EQ(box_line(chart({"-i", "fifty.vec"})), "%%BoundingBox: 72 0 107 714");

  std::string long_label(7000, 'w');
  std::string many = "1\n" + long_label + "\n0.5\n";
  // Starts at 1 because the long label is row 0. The lower edge is 700 - 2400 * 14 = -32900 and
  // the right edge 78 + 14 + 7000 * 5 = 35092, both outside -32768 to 32767.
  for (int i = 1; i < 2400; ++i) many += "r\n0.5\n";
  write("many.vec", many);
  std::string page_text = chart({"-i", "many.vec"});
  EXPECT_EQ(box_line(page_text), "%%BoundingBox: 72 -32900 35092 714");
  EXPECT_NE(page_text.find("0.500000 v\n(" + long_label + ") l\n\n0.500000 v\n(r) l\n"),
            std::string::npos)
      << "the long label line is read whole";
}

TEST_F(Vecps, LabelsAndFileNamesWithSpecialCharacters) {
  // The second label is the longest: 15 characters once its outer blanks are trimmed, so the right
  // edge is 78 + 14 + 75 = 167. The width is taken before escaping, which would make it 19. Bytes
  // above 127 pass unchanged, whether or not they form valid UTF-8.
  const std::string vectors = "1\na (b)\n0.5\n  back\\slash (x))  \n1\n\xC3\xA9t\xE9 \xFF\n0\n";
  const std::string cells =
      "0.500000 v\n(a \\(b\\)) l\n\n1.000000 v\n(back\\\\slash \\(x\\)\\)) l\n\n"
      "0.000000 v\n(\xC3\xA9t\xE9 \xFF) l\n\n";
  // The title comment leaves parentheses and backslashes as they are, since they mean nothing
  // there, but must stay on one line. The string needs both escaped, while a line break may stand
  // in it.
  struct name_case {
    std::string name, comment_title, escaped_title;
  } names[] = {
      {"plain.vec", "plain.vec", "plain.vec"},
      {"C:\\DATA\\X.VEC", "C:\\DATA\\X.VEC", "C:\\\\DATA\\\\X.VEC"},
      {"a (1) b).vec", "a (1) b).vec", "a \\(1\\) b\\).vec"},
      {"caf\xC3\xA9 \xE9.vec", "caf\xC3\xA9 \xE9.vec", "caf\xC3\xA9 \xE9.vec"},
      // A line break in the name must not start a new line among the comments.
      {"two\nlines\r.vec", "two\\012lines\\015.vec", "two\nlines\r.vec"},
  };
  for (const name_case& n : names) {
    write(n.name, vectors);
    // The cells are the same for both shapes, so only the body of v differs in the expected page.
    for (bool circles : {false, true}) {
      std::vector<std::string> args = {"-i", n.name};
      if (circles) args.push_back("-c");
      program_result r = run(args);
      EXPECT_EQ(r.status, 0) << n.name;
      std::string expected = header("658 167", n.comment_title, n.escaped_title) + prolog_a +
                             (circles ? circle_body : square_body) + prolog_b + cells + trailer;
      EXPECT_EQ(r.out, expected) << n.name;
      expect_renders(r.out, n.name);
    }
  }
}

// The directory goes, whether its separators are slashes or backslashes, and so does .exe in
// either case; the letters of the name keep their case. The name counts for the page's Creator
// comment and for error reports alike.
TEST_F(Vecps, ProgramNameAsTyped) {
  write("small.vec", small_file);
  program_result r = run({"-i", "small.vec"}, "/opt/tools/VecPs.exe");
  EXPECT_NE(r.out.find("\n%%Creator: VecPs, part of the vector tools\n"), std::string::npos);
  r = run({"-x"}, "C:\\BIN\\VECPS.EXE");
  EXPECT_EQ(r.err, "\nError VECPS: Invalid option '-x'\n\n");
}

// A line break in the name the program was started under must not start a line of PostScript
// code among the comments: here the word quit, which would end the page before it is drawn.
TEST_F(Vecps, ProgramNameWithALineBreakStaysInItsComment) {
  write("small.vec", small_file);
  program_result r = run({"-i", "small.vec"}, "/opt/a\nquit");
  EXPECT_EQ(r.status, 0);
  // Taken from the ordinary page with just the name exchanged, so the comparison also shows that
  // the rest of the page does not depend on the program name. The break appears as the octal
  // escape \012.
  std::string expected = page("672 165", "small.vec", false, small_vectors);
  const std::string creator = "%%Creator: vecps,";
  expected.replace(expected.find(creator), creator.size(), "%%Creator: a\\012quit,");
  EXPECT_EQ(r.out, expected);
  expect_renders(r.out, "program name with a line break");
}

TEST_F(Vecps, FailuresReportAndWriteNothing) {
  write("small.vec", small_file);
  struct failure_case {
    std::vector<std::string> args;
    const char* file;  // written as f.vec, unless nullptr
    std::string err;
  } cases[] = {
      {{}, nullptr, usage},
      {{"small.vec"}, nullptr, error_report("Invalid parameter \"small.vec\"")},
      {{""}, nullptr, error_report("Invalid parameter \"\"")},
      {{"-C"}, nullptr, error_report("Invalid option '-C'")},
      {{"/c"}, nullptr, error_report("Invalid parameter \"/c\"")},
      {{"-"}, nullptr, error_report("Invalid option '-'")},
      {{"-c", "-x", "-i", "small.vec"}, nullptr, error_report("Invalid option '-x'")},
      {{"-c", "-i"}, nullptr, error_report("Missing argument for \"-i\"")},
      {{"-i", "small.vec", "-l"}, nullptr, error_report("Missing argument for \"-l\"")},
      {{"-i", "small.vec", "-u   "}, nullptr, error_report("Missing argument for \"-u   \"")},
      {{"-c"}, nullptr, error_report("Naam input-file ontbreekt")},
      {{"-i", "none.vec"}, nullptr, error_report("File \"none.vec\" not found")},
      // Control characters of names and labels reach the terminal as escapes.
      {{"-i", "\033[2Jn\nx.vec"}, nullptr, error_report("File \"\\033[2Jn\\012x.vec\" not found")},
      {{"-i", "f.vec"}, "0\n", error_report("Illegal vectorsize (0)")},
      {{"-i", "f.vec"}, "  101 values\nx\n", error_report("Illegal vectorsize (101 values)")},
      {{"-i", "f.vec"}, "-3\n", error_report("Illegal vectorsize (-3)")},
      {{"-i", "f.vec"}, "abc\n", error_report("Illegal vectorsize (abc)")},
      {{"-i", "f.vec"}, "99999999999\n", error_report("Illegal vectorsize (99999999999)")},
      {{"-i", "f.vec"}, "# only\n\n  # comments\n", error_report("Illegal vectorsize ()")},
      {{"-i", "f.vec"}, "", error_report("Illegal vectorsize ()")},
      // A number that runs on into another character: a row of a table, not a vector length.
      {{"-i", "f.vec"},
       "2.5,1.3\n",
       error_report("file \"f.vec\", line 1\nVectorsize expected\nThe file looks like a table: "
                    "csv2vec turns a table into a vector file")},
      {{"-i", "f.vec"},
       "# t\n3;4\n",
       error_report("file \"f.vec\", line 2\nVectorsize expected\nThe file looks like a table: "
                    "csv2vec turns a table into a vector file")},
      {{"-i", "f.vec"}, "150abc\n", error_report("file \"f.vec\", line 1\nVectorsize expected")},
      {{"-i", "f.vec"}, "0x10\n", error_report("file \"f.vec\", line 1\nVectorsize expected")},
      // The file ends inside a vector: reported in the measuring pass.
      {{"-i", "f.vec"}, "2\na\n1\n2\nb\n1\n", error_report("Unexpected end of file in \"f.vec\"")},
      {{"-i", "f.vec"}, "2\na\n", error_report("Unexpected end of file in \"f.vec\"")},
      // A value line that holds no number, or no finite one.
      {{"-i", "f.vec"},
       "2\nfirst one\n1\n\n# x\nzero\n",
       error_report("file \"f.vec\", line 6\nMissing value for vector 'first one'")},
      {{"-i", "f.vec"},
       "1\na\n1\nb c\nnan\n",
       error_report("file \"f.vec\", line 5\nMissing value for vector 'b c'")},
      {{"-i", "f.vec"},
       "1\n\033]0;title\a\nx\n",
       error_report("file \"f.vec\", line 3\nMissing value for vector '\\033]0;title\\007'")},
      {{"-i", "f.vec"},
       "1\na\n-inf\n",
       error_report("file \"f.vec\", line 3\nMissing value for vector 'a'")},
      {{"-i", "f.vec"},
       "1\na\n1e39\n",
       error_report("file \"f.vec\", line 3\nMissing value for vector 'a'")},
      // Bounds that leave the scale without width or without a finite value.
      {{"-i", "small.vec", "-l", "1", "-u", "1"},
       nullptr,
       error_report("Lower and upper bound are both 1.000000: the scale has no width")},
      {{"-i", "small.vec", "-l", "nan"},
       nullptr,
       error_report("Bound \"nan\" is not a finite number")},
      {{"-i", "small.vec", "-u1e39"},
       nullptr,
       error_report("Bound \"1e39\" is not a finite number")},
  };
  for (const failure_case& c : cases) {
    // Many cases end in the same word, f.vec, so the file's text is added to tell them apart.
    // back() needs a non-empty list and a null pointer cannot be made into a string, hence the two
    // tests.
    std::string what =
        (c.args.empty() ? "no words" : c.args.back()) + " / " + (c.file ? c.file : "");
    // Without a text no file is written, and an f.vec from an earlier case stays; the cases with
    // nullptr therefore name small.vec, a file that does not exist, or none.
    if (c.file) write("f.vec", c.file);
    program_result r = run(c.args);
    EXPECT_EQ(r.status, 1) << what;
    // A failure must be found before the first byte of the page goes out, so that a redirected
    // output never holds half a page. The exact comparison of err also rules out a scaling report
    // ahead of the error.
    EXPECT_EQ(r.out, "") << what;
    EXPECT_EQ(r.err, c.err) << what;
  }
}

// On Linux every write to /dev/full fails for lack of space. With buffered output that may show up
// only at the last flush, so a program that ignored the result there would end with status 0. The
// scaling report is already out by then and stays in front of the error.
TEST_F(Vecps, WriteErrorIsReported) {
  write("small.vec", small_file);
  program_call call;
  call.args = {"-c", "cd '" + dir + "' && '" + PROGRAM_PATH + "' -i small.vec > /dev/full"};
  program_result r = run_program("/bin/sh", call);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Scaling: [-1.000000, 2.000000] -> [0, 1]\n" +
                       error_report("Write error on the standard output: No space left on device"));
}

TEST_F(Vecps, PipeIsRefusedBeforeThePage) {
  write("small.vec", small_file);
  program_call call;
  // A pipe cannot be rewound for the second pass. The shell returns the status of the last command
  // of the pipeline, which is vecps and not cat.
  call.args = {"-c", "cd '" + dir + "' && cat small.vec | '" + PROGRAM_PATH + "' -i /dev/stdin"};
  program_result r = run_program("/bin/sh", call);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  // No scaling line comes first, so the refusal precedes that report as well as the page.
  EXPECT_EQ(r.err, error_report("File \"/dev/stdin\" cannot be read twice (it cannot be rewound)"));
  // Redirected from a file, the standard input can be read twice.
  call.args = {"-c", "cd '" + dir + "' && '" + PROGRAM_PATH + "' -i /dev/stdin < small.vec"};
  r = run_program("/bin/sh", call);
  EXPECT_EQ(r.status, 0);
  // The title is the name as given to -i, not that of the file behind the redirection.
  EXPECT_EQ(r.out, page("672 165", "/dev/stdin", false, small_vectors));
}

}  // namespace
