// Runs the built mapgen on small vector files with a fixed seed.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

namespace {

// A last line feed adds no empty line at the end, so the size of the result is the number of lines
// written: "a\nb\n" gives 2. The tests below that count a file's lines rely on this.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// What a run left behind. The extension is passed with its dot, and both calls look for the base
// name "out", so a run that uses another base name has to read its files itself.
struct run {
  std::string dir;
  program_result result;
  std::string file(const std::string& extension) const {
    return read_file(dir + "/out" + extension);
  }
  bool has(const std::string& extension) const { return file_exists(dir + "/out" + extension); }
};

// mapgen in a fresh directory on the given vector file text, output base name "out".
run mapgen(const std::string& vectors, std::vector<std::string> options,
           const std::string& seed = "7") {
  // The program gets plain names and runs in the fresh directory. Its messages and the page's
  // title then hold "in.vec" and "out" without the directory's changing path, and the tests can
  // compare them as fixed text.
  run r;
  r.dir = make_temp_dir();
  write_file(r.dir + "/in.vec", vectors);
  program_call call;
  call.args = {"-i", "in.vec", "-o", "out"};
  // The extra options come after -i and -o, so one that repeats either of these wins over the
  // value set here.
  call.args.insert(call.args.end(), options.begin(), options.end());
  call.env = {"MAPGEN_SEED=" + seed};
  call.directory = r.dir;
  r.result = run_program(PROGRAM_PATH, call);
  return r;
}

// The empty string stands for a page that renders. Comparing with it, rather than testing a flag,
// makes a failure print the text that came back.
void expect_renders(const run& r) {
  EXPECT_EQ(render_postscript(r.dir + "/out.ps"), "");
}

// Fifty vectors of two values spread over a square.
std::string fifty_vectors() {
  // The first line is the vector length, then each vector has its label and its two values. The
  // division i / 7 is between integers and comes before the multiplication: v9 lies at (2, 1.5),
  // and v49, alone in the eighth row, at (0, 10.5). No two vectors are the same.
  std::string text = "2\n";
  for (int i = 0; i < 50; ++i) {
    text += "v" + std::to_string(i) + "\n" + std::to_string(i % 7) + "\n" +
            std::to_string(i / 7 * 1.5) + "\n";
  }
  return text;
}

// The labels stand in the order c, a, b on purpose for the checks: the report's worst vector is c,
// the first in the file, while the positions and the page's names come out as a, b, c.
const char identical[] = "2\nc\n1.5\n1.5\na\n1.5\n1.5\nb\n1.5\n1.5\n";

// Identical vectors: the map is the vector everywhere, so every file is known exactly.
TEST(MapgenRun, IdenticalVectorsShareOneCell) {
  // With no epochs the map stays as it was started, so no training step can touch the values that
  // the files are compared with.
  run r = mapgen(identical, {"-m", "2", "-e", "0"});
  // Status 2 is the normal end of a run in which vectors share a cell, as all three do here.
  EXPECT_EQ(r.result.status, 2);
  EXPECT_EQ(r.result.err, "");
  const char* report = "Badness: 0.000000\nWorst:   0.000000 (c)\n";
  EXPECT_EQ(r.result.out,
            std::string("Mapsize: 2x2\nVectorlength: 2\nNumber of vectors: 3\nNumber of epochs: 0\n"
                        "\a\n") +
                report + "Creating minimal spanning tree\na == b\nb == c\n");
  // The log has the same lines as the screen but for two things meant for someone watching: the
  // bell with its line end, and the announcement of the spanning tree.
  EXPECT_EQ(
      r.file(".log"),
      std::string("Mapsize: 2x2\nVectorlength: 2\nNumber of vectors: 3\nNumber of epochs: 0\n") +
          report + "a == b\nb == c\n");
  std::string cell = "\t1.500000\n\t1.500000\n";
  EXPECT_EQ(r.file(".map"), "# Mapsize\n\t2\n# Vectorlength\n\t2\n# Mapvectors\n# X: 1  Y: 1\n" +
                                cell + "# X: 1  Y: 2\n" + cell + "# X: 2  Y: 1\n" + cell +
                                "# X: 2  Y: 2\n" + cell);
  // A map of n x n cells has 2 * n * (n - 1) neighbouring pairs, here 4: first the pairs that
  // differ in x, then those that differ in y.
  EXPECT_EQ(r.file(".dif"),
            "# Mapsize\n2\n# Differences\n0.000000\t# 1,1 - 2,1\n0.000000\t# 1,2 - 2,2\n"
            "0.000000\t# 1,1 - 1,2\n0.000000\t# 2,1 - 2,2\n");
  // Vectors in one cell are reported as equal in the log and get no link, so three in the same
  // cell leave this file empty.
  EXPECT_EQ(r.file(".spn"), "");
  EXPECT_EQ(r.file(".top"),
            "# Mapsize\n2\n# Positions\n       1       1\ta\n       1       1\tb\n"
            "       1       1\tc\n");
  std::string ps = r.file(".ps");
  EXPECT_EQ(ps.substr(0, ps.find("/X0")),
            "%!PS\n%%BoundingBox: 100 100 160 160\n%%Creator: mapgen, part of the vector tools\n"
            "%%Title: in.vec\n%%EndComments\n\n");
  // The borders in heap order (equal keys), then no link. Every difference is 0: the grey divisor
  // and linkmax are written as 1.
  EXPECT_NE(ps.find("  SHOW_GRAY {\n    1.000000 div\n"), std::string::npos);
  size_t prolog_end = ps.find("2 div\ndef\n\n");
  // This must stop the test: npos + 11 would wrap round to 10, and the comparison below would
  // start inside the page's first line.
  ASSERT_NE(prolog_end, std::string::npos);
  // The text searched for is 11 characters long, so the comparison begins right after the prolog
  // and runs to the end of the page.
  EXPECT_EQ(ps.substr(prolog_end + 11),
            "1 2 0.000000 r\n1 1 0.000000 u\n2 1 0.000000 u\n1 1 0.000000 r\n"
            "{\n}\n/linkmax 1.000000 def\nexec\n1 1 (a) n\n1 1 (b) n\n1 1 (c) n\n"
            "\n2 box\nshowpage\n");
  expect_renders(r);
}

TEST(MapgenRun, TwoVectorsGiveOneLink) {
  run r = mapgen("1\nlow\n0\nhigh\n10\n", {"-q"});
  ASSERT_EQ(r.result.status, 0) << r.result.err;
  std::vector<std::string> top = lines_of(r.file(".top"));
  ASSERT_EQ(top.size(), 5u);
  // Each coordinate takes a column of 8 characters, padded with spaces that stoi skips. "       1
  // 3" becomes "1 3", the form in which the links are written.
  auto cell = [](const std::string& line) {
    return std::to_string(std::stoi(line.substr(0, 8))) + " " +
           std::to_string(std::stoi(line.substr(8, 8)));
  };
  std::string first = cell(top[3]), second = cell(top[4]);
  // The cells are read from the run instead of being fixed here, so the test holds wherever
  // training puts the two vectors. They must differ, or there would be no link to check.
  EXPECT_NE(first, second);
  // The link's length is the distance between the vectors, 10 - 0, and not one between cells. As
  // the only link it is also the longest, which the page needs as its linkmax.
  EXPECT_EQ(r.file(".spn"), first + " " + second + " 10.000000\n");
  std::string ps = r.file(".ps");
  EXPECT_NE(
      ps.find("{\n" + first + " " + second + " 10.000000 l\n}\n/linkmax 10.000000 def\nexec\n"),
      std::string::npos);
  expect_renders(r);
}

TEST(MapgenRun, OneVector) {
  // For one vector the default size is int(sqrt(2) + 1) = 2, so the pattern below takes 1 or 2 for
  // either coordinate.
  run r = mapgen("3\nsolo\n1\n2\n3\n", {});
  EXPECT_EQ(r.result.status, 0) << r.result.err;
  EXPECT_EQ(r.file(".spn"), "");
  EXPECT_TRUE(std::regex_match(r.file(".top"),
                               std::regex("# Mapsize\n2\n# Positions\n( {7}[12]){2}\tsolo\n")));
  EXPECT_NE(r.file(".ps").find("{\n}\n/linkmax 1.000000 def\nexec\n"), std::string::npos);
  expect_renders(r);
}

// Neither the input file name nor the program's own name can add lines to the comments.
TEST(MapgenRun, CommentsCannotAddLines) {
  // The run is put together by hand, because the helper above fixes the input's name and leaves
  // the program's name alone.
  run r;
  r.dir = make_temp_dir();
  write_file(r.dir + "/a\nshowpage\n.vec", identical);
  program_call call;
  call.args = {"-q", "-i", "a\nshowpage\n.vec", "-o", "out"};
  // The page names its creator by the last part of this path, line feed included. Left as it is,
  // that would put "quit", a PostScript operator, on a line of its own, as the input's name would
  // "showpage".
  call.argv0 = "/bin/map\nquit";
  call.env = {"MAPGEN_SEED=1"};
  call.directory = r.dir;
  r.result = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(r.result.status, 2) << r.result.err;
  std::vector<std::string> ps = lines_of(r.file(".ps"));
  ASSERT_GT(ps.size(), 5u);
  EXPECT_EQ(ps[2], "%%Creator: map\\012quit, part of the vector tools");
  EXPECT_EQ(ps[3], "%%Title: a\\012showpage\\012.vec");
  // The end of the comments in fifth place shows that neither name has added a line before it.
  EXPECT_EQ(ps[4], "%%EndComments");
  expect_renders(r);
}

TEST(MapgenRun, LargeMapWorks) {
  // Starting at the final size gives the one epoch the whole map to work on.
  run r = mapgen(fifty_vectors(), {"-q", "-m", "100", "-s", "100", "-e", "1"});
  ASSERT_LE(r.result.status, 2) << r.result.err;
  // Five header lines, then three for each cell, a comment and two values: 30005 in all. The
  // differences below have 3 header lines and 2 * 100 * 99 pairs, 19803 lines.
  EXPECT_EQ(lines_of(r.file(".map")).size(), 5u + 100 * 100 * 3);
  EXPECT_EQ(lines_of(r.file(".dif")).size(), 3u + 2 * 100 * 99);
  expect_renders(r);
}

// The six files are written together: one that cannot be written leaves an earlier run's
// files as they were, its log included, and no part of the new ones; the run's log, which the
// report names, ends with the reason.
TEST(MapgenRun, OutputErrorReplacesNoneOfTheFiles) {
  run r;
  r.dir = make_temp_dir();
  write_file(r.dir + "/in.vec", identical);
  write_file(r.dir + "/out.map", "earlier map\n");
  write_file(r.dir + "/out.dif", "earlier differences\n");
  write_file(r.dir + "/out.log", "earlier log\n");
  // A directory under the name of one output file makes that file impossible to open, whatever
  // rights the user running the test has.
  ASSERT_EQ(run_program("/bin/mkdir", {r.dir + "/out.spn"}).status, 0);
  program_call call;
  call.args = {"-q", "-i", "in.vec", "-o", "out", "-m", "2"};
  call.env = {"MAPGEN_SEED=1"};
  call.directory = r.dir;
  r.result = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(r.result.status, 1);
  EXPECT_EQ(r.result.err,
            "\nError mapgen: Bestand \"out.spn\" kan niet geopend worden: Is a directory (the "
            "run's log: \"out.run\")\n\n");
  EXPECT_EQ(r.file(".map"), "earlier map\n");
  EXPECT_EQ(r.file(".dif"), "earlier differences\n");
  EXPECT_EQ(r.file(".log"), "earlier log\n");
  // The files' temporary files are made before the output stage: its lines never come.
  std::string log = r.file(".run");
  // The epochs run before the output files are opened, so their lines are in the log by the time
  // the failure comes.
  EXPECT_NE(log.find("epoch: 1\t"), std::string::npos);
  EXPECT_EQ(log.find("Badness"), std::string::npos);
  // The log says at its end why the run failed.
  EXPECT_TRUE(
      log.ends_with("\nFailed: Bestand \"out.spn\" kan niet geopend worden: Is a directory\n"))
      << log;
  // The exact set of names also shows that no temporary file and no lock file stays behind, and
  // that .ps and .top, which had no earlier version, were not made.
  EXPECT_EQ(names_in(r.dir), (std::set<std::string>{"in.vec", "out.dif", "out.log", "out.map",
                                                    "out.run", "out.spn"}));
  std::filesystem::remove_all(r.dir);
}

struct error_case {
  std::vector<std::string> args;
  std::string vectors;  // written as in.vec when not empty
  std::string message;  // after "Error mapgen: "
};

TEST(MapgenErrors, ReportsAndLeavesNoFiles) {
  const error_case cases[] = {
      {{"-i", "in.vec", "-x"}, "", "Invalid option '-x'"},
      {{"-i", "in.vec", "-"}, "", "Invalid option '-'"},
      {{"in.vec"}, "", "Invalid parameter \"in.vec\""},
      {{"-o", "out", "-i"}, "", "Missing argument for \"-i\""},
      {{"-i", "in.vec", "-m", "big"}, "", "Wrong mapsize"},
      {{"-i", "in.vec", "-s", "-e"}, "", "Wrong initial mapsize"},
      {{"-i", "in.vec", "-e", "x"}, "", "Wrong number of epochs"},
      {{"-i", "in.vec", "-o", "out.txt"}, "", "No file extension allowed: \"out.txt\""},
      {{"-i", "in.vec", "-o", "dir/"}, "", "Missing file name: \"dir/\""},
      {{"-i", "in.vec", "-o", "dir/.."}, "", "Missing file name: \"dir/..\""},
      {{"-o", "out"}, "", "Naam input-file ontbreekt"},
      {{"-i", "none.vec"}, "", "Bestand \"none.vec\" niet gevonden"},
      {{"-i", "in.vec"}, "# only a comment\n", "Unexpected end of file in \"in.vec\""},
      {{"-i", "in.vec"}, "\n# length\nsize\n", "file \"in.vec\", line 3\nVectorsize expected"},
      {{"-i", "in.vec"},
       "2.5,1.3\n0.5,2\n",
       "file \"in.vec\", line 1\nVectorsize expected\n"
       "The file looks like a table: csv2vec turns a table into a vector file"},
      {{"-i", "in.vec"},
       "2\nabc\n1\n\n# note\nword\n",
       "file \"in.vec\", line 6\nMissing value for vector 'abc'"},
      {{"-i", "in.vec"}, "2\nabc\n1\n", "Unexpected end of file in \"in.vec\""},
      {{"-i", "in.vec"},
       "2\nabc\n1\nnan\n",
       "file \"in.vec\", line 4\nMissing value for vector 'abc'"},
  };
  for (const error_case& c : cases) {
    SCOPED_TRACE(c.message);
    std::string dir = make_temp_dir();
    if (!c.vectors.empty()) write_file(dir + "/in.vec", c.vectors);
    program_call call;
    call.args = c.args;
    call.directory = dir;
    program_result result = run_program(PROGRAM_PATH, call);
    EXPECT_EQ(result.status, 1);
    // These runs are not quiet, so an empty standard output shows that the header waits until the
    // input has been read.
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "\nError mapgen: " + c.message + "\n\n");
    // Both names are checked because some cases give -o out and others fall back on the default
    // base name.
    EXPECT_FALSE(file_exists(dir + "/koh_out.log"));
    EXPECT_FALSE(file_exists(dir + "/out.log"));
  }
}

TEST(MapgenErrors, UsageWithoutArguments) {
  program_call call;
  // The usage text shows this name without its folder and its .exe, but with its capitals kept.
  call.argv0 = "/usr/local/bin/MapGen.exe";
  program_result result = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err,
            "\nKohonen Map Generator\nMet minimal spanning tree en zichtbare cluster-grenzen\n"
            "Part of the vector tools\n\nSyntax: MapGen -i string [-o string]\n"
            "\t[-m int] [-s int] [-e int] [-q]\n\n-i: invoer-bestand\n"
            "-o: naam zonder extensie voor uitvoer-bestanden\n-m: grootte van de kaart\n"
            "-s: begin-grootte van de kaart\n-e: aantal epochs\n-q: quiet\n\n");
}

TEST(MapgenErrors, DefaultBaseNameAndLastOptionWins) {
  std::string dir = make_temp_dir();
  write_file(dir + "/in.vec", identical);
  program_call call;
  // There is no other.vec, so the run can succeed only if the later -i wins. The values joined to
  // their letters, -iother.vec and -m3, test that form as well, and the 3x3 in the log shows that
  // -m3 replaced 5.
  call.args = {"-q", "-iother.vec", "-i", "in.vec", "-m", "5", "-m3", "-e", "0"};
  call.env = {"MAPGEN_SEED=3"};
  call.directory = dir;
  program_result result = run_program(PROGRAM_PATH, call);
  EXPECT_EQ(result.status, 2) << result.err;
  EXPECT_EQ(read_file(dir + "/koh_out.log").substr(0, 13), "Mapsize: 3x3\n");
  EXPECT_EQ(render_postscript(dir + "/koh_out.ps"), "");
}

}  // namespace

namespace {

// Distances beyond the float range end with a report instead of a wrong picture or a hang.
TEST(MapgenErrors, OverflowingDistances) {
  // Each value fits in a float, whose limit is about 3.4e38, but the distances between them do
  // not. This one fails in the training, while it looks for a winning cell.
  run r = mapgen("1\nbig\n3e38\nsmall\n-3e38\n", {"-q"});
  EXPECT_EQ(r.result.status, 1);
  EXPECT_EQ(r.result.err,
            "\nError mapgen: No winning cell for vector 'big': every distance reaches 3.37e38 "
            "(the run's log: \"out.run\")\n\n");
  EXPECT_EQ(r.file(".run").substr(0, 12), "Mapsize: 3x3");  // the log was already begun
  // Without epochs the run gets past the training and fails at the spanning tree: 2e19 fits in a
  // float, its square, 4e38, does not. By then the temporary files have been opened, and still
  // none of the names below may appear.
  run tree = mapgen("1\nzero\n0\nfar\n2e19\n", {"-q", "-e", "0"});
  EXPECT_EQ(tree.result.status, 1);
  EXPECT_EQ(tree.result.err,
            "\nError mapgen: Distances between the vectors of \"in.vec\" overflow a 32-bit float "
            "(the run's log: \"out.run\")\n\n");
  for (const char* extension : {".map", ".dif", ".ps", ".spn", ".top"}) {
    EXPECT_FALSE(tree.has(extension)) << extension;
  }
}

}  // namespace

// VECTOR_TOOLS_THREADS other than a whole number from 1 to 1024 ends the run before it writes
// anything, small input or large.
TEST(MapgenErrors, ThreadsSettingOutOfRange) {
  for (const char* value : {"0", "1025", "lots", "", "-3", "2.0"}) {
    for (const char* size : {"5", "40"}) {
      SCOPED_TRACE(testing::Message() << "\"" << value << "\", map of " << size);
      std::string dir = make_temp_dir();
      write_file(dir + "/in.vec", fifty_vectors());
      program_call call;
      call.args = {"-q", "-i", "in.vec", "-o", "out", "-m", size};
      call.env = {"MAPGEN_SEED=3", std::string("VECTOR_TOOLS_THREADS=") + value};
      call.directory = dir;
      program_result result = run_program(PROGRAM_PATH, call);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err, std::string("\nError mapgen: VECTOR_TOOLS_THREADS is \"") + value +
                                "\": it takes a whole number from 1 to 1024\n\n");
      // Not even the run's log or the lock file may be there.
      EXPECT_EQ(names_in(dir), std::set<std::string>{"in.vec"});
    }
  }
}

// The same files on one thread and on teams of any size, on a map large enough for the team.
TEST(MapgenRun, SameFilesOnAnyNumberOfThreads) {
  std::vector<std::string> files;
  for (const char* threads : {"1", "2", "3", "7"}) {
    std::string dir = make_temp_dir();
    write_file(dir + "/in.vec", fifty_vectors());
    program_call call;
    call.args = {"-q", "-i", "in.vec", "-o", "out", "-m", "48", "-e", "8"};
    call.env = {"MAPGEN_SEED=3", std::string("VECTOR_TOOLS_THREADS=") + threads};
    call.directory = dir;
    program_result result = run_program(PROGRAM_PATH, call);
    ASSERT_EQ(result.status == 0 || result.status == 2, true) << result.err;
    std::string all;
    // The files are joined into one string for each run, so a single comparison covers all six.
    // The log is among them, so the printed badness must agree as well.
    for (const char* extension : {".map", ".dif", ".spn", ".top", ".ps", ".log"}) {
      all += read_file(dir + "/out" + extension);
    }
    files.push_back(all);
  }
  // The run on one thread is the reference. The number in the message is the place in the list
  // above, not the size of the team: "team 3" ran on 7 threads.
  for (size_t i = 1; i < files.size(); ++i) EXPECT_EQ(files[i], files[0]) << "team " << i;
}
