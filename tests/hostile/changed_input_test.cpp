// The readers whose input is read twice, with the input changed at the moment the second
// reading begins: the program is held at the rewind of the file (traced_run.h) while the test
// changes it. A second reading that does not read the file as the first did ends with the
// program's report and status 1, with nothing of the chart or picture written; one that does
// gives what the file as it was opened gives.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/traced_run.h"

namespace {

using file_list = std::vector<std::pair<std::string, std::string>>;
using change = std::function<void(const std::string& dir)>;

struct changed_case {
  const char* what;
  const char* program;
  std::vector<std::string> args;
  file_list files;
  std::string watched;  // the file changed when its second reading begins
  change at_rewind;
  int status;
  std::string report;  // the whole error report, "" for none
  std::set<std::string> after;
};

// Files whose modification time lies in the past, so that any write changes it.
void make_files(const std::string& dir, const file_list& files) {
  for (const auto& [name, text] : files) {
    write_file(dir + "/" + name, text);
    timespec past[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, (dir + "/" + name).c_str(), past, 0);
  }
}

change append(const std::string& name, const std::string& text) {
  return [=](const std::string& dir) {
    write_file(dir + "/" + name, read_file(dir + "/" + name) + text);
  };
}

change empty(const std::string& name) {
  return [=](const std::string& dir) { write_file(dir + "/" + name, ""); };
}

change cut_to(const std::string& name, size_t bytes) {
  return [=](const std::string& dir) {
    write_file(dir + "/" + name, read_file(dir + "/" + name).substr(0, bytes));
  };
}

// The first `from` replaced by `to` of the same length, the file's size and time kept.
change replace_keeping_time(const std::string& name, const std::string& from,
                            const std::string& to) {
  return [=](const std::string& dir) {
    std::string path = dir + "/" + name;
    struct stat before;
    stat(path.c_str(), &before);
    std::string text = read_file(path);
    text.replace(text.find(from), from.size(), to);
    write_file(path, text);
    timespec times[2] = {before.st_atim, before.st_mtim};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  };
}

change rename_onto(const std::string& name, const std::string& text) {
  return [=](const std::string& dir) {
    write_file(dir + "/other", text);
    std::filesystem::rename(dir + "/other", dir + "/" + name);
  };
}

const char* path_of(const std::string& program) {
  if (program == "vecps") return VECPS_PATH;
  if (program == "vecview") return VECVIEW_PATH;
  return MAPVIEW_PATH;
}

program_call call_in(const std::string& dir, const changed_case& c) {
  program_call call;
  call.args = c.args;
  call.directory = dir;
  call.env = {"BGI_PNG=pic.png", "-BGI_SVG", "-BGI_ADAPTER", "-DISPLAY", "-WAYLAND_DISPLAY"};
  return call;
}

// The case's program on its files, changed as the case says at the first rewind of the watched
// file.
program_result run_changed(const std::string& dir, const changed_case& c) {
  std::string watched = dir + "/" + c.watched;
  bool changed = false;
  program_result r =
      run_traced(path_of(c.program), call_in(dir, c), [&](pid_t pid, const system_call& call) {
        if (changed || !is_rewind_of(pid, call, watched)) return;
        changed = true;
        c.at_rewind(dir);
      });
  EXPECT_TRUE(changed) << "no rewind of " << c.watched;
  return r;
}

// 150 vectors of two values.
std::string rows_of_150() {
  std::string text = "2\n";
  for (int i = 0; i < 150; ++i) {
    text += "v" + std::to_string(i) + "\n" + std::to_string(i % 9) + "\n" + std::to_string(i / 9) +
            "\n";
  }
  return text;
}

const std::string two = "2\na\n1.5\n2\nb\n3\n4\n";
const std::string vecps_changed = "\nError vecps: File \"in.vec\" changed while it was read\n\n";
const std::string vecview_changed =
    "\nError VECVIEW: file \"in.vec\"\nChanged while it was read\n\n";
// A map of size 2 as mapgen writes it, with a tree of three links and the places of two
// vectors.
const std::string dif = "# Mapsize\n2\n# Differences\n0.5\t# 1,1 - 2,1\n1\n0.25\n0\n";
const std::string spn = "1 1 2 2 1.500000\n1 1 2 1 0.500000\n2 1 2 2 1.000000\n";
const std::string top = "# Mapsize\n2\n# Positions\n       1       1\ta\n       2       2\tb\n";
const file_list map_files = {{"m.DIF", dif}, {"m.SPN", spn}, {"m.TOP", top}};
const std::set<std::string> map_names = {"m.DIF", "m.SPN", "m.TOP"};

}  // namespace

TEST(ChangedInput, SecondReadingThatDisagreesWritesNothing) {
  if (!tracing_works()) GTEST_SKIP() << "the system refuses to trace a program, or is not x86-64";
  const std::vector<std::string> vecps = {"-i", "in.vec"};
  const std::vector<std::string> text = {"-t", "-i", "in.vec"};
  const std::vector<std::string> screen = {"-i", "in.vec"};
  const std::set<std::string> input = {"in.vec"};
  const std::set<std::string> pictured = {"in.vec", "pic.png"};
  const changed_case cases[] = {
      {"vecps: 151 rows where the first reading counted 150",
       "vecps",
       vecps,
       {{"in.vec", rows_of_150()}},
       "in.vec",
       append("in.vec", "v150\n1\n2\n"),
       1,
       vecps_changed,
       input},
      {"vecps: the file emptied",
       "vecps",
       vecps,
       {{"in.vec", two}},
       "in.vec",
       empty("in.vec"),
       1,
       vecps_changed,
       input},
      {"vecps: letters where a number was, size and time kept",
       "vecps",
       vecps,
       {{"in.vec", two}},
       "in.vec",
       replace_keeping_time("in.vec", "1.5", "abc"),
       1,
       vecps_changed,
       input},
      {"vecps: a file cut inside a vector",
       "vecps",
       vecps,
       {{"in.vec", two}},
       "in.vec",
       cut_to("in.vec", 12),
       1,
       vecps_changed,
       input},
      {"vecview -t: a vector added",
       "vecview",
       text,
       {{"in.vec", two}},
       "in.vec",
       append("in.vec", "c\n5\n6\n"),
       1,
       vecview_changed,
       input},
      {"vecview -t: letters where a number was, size and time kept",
       "vecview",
       text,
       {{"in.vec", two}},
       "in.vec",
       replace_keeping_time("in.vec", "3", "x"),
       1,
       vecview_changed,
       input},
      {"vecview: a value changed, size and time kept, and no picture",
       "vecview",
       screen,
       {{"in.vec", two}},
       "in.vec",
       replace_keeping_time("in.vec", "1.5", "2.5"),
       1,
       vecview_changed,
       input},
      {"mapview: the spanning-tree file cut between its readings",
       "mapview",
       {"m"},
       map_files,
       "m.SPN",
       cut_to("m.SPN", 17),
       1,
       "\nError MAPVIEW: File \"m.SPN\" changed while it was read\n\n",
       map_names},
      {"mapview: a link's length changed, size and time kept",
       "mapview",
       {"m"},
       map_files,
       "m.SPN",
       replace_keeping_time("m.SPN", "0.500000", "0.900000"),
       1,
       "\nError MAPVIEW: File \"m.SPN\" changed while it was read\n\n",
       map_names},
      {"mapview: a difference changed between its readings",
       "mapview",
       {"m"},
       map_files,
       "m.DIF",
       replace_keeping_time("m.DIF", "0.25", "0.75"),
       1,
       "\nError MAPVIEW: File \"m.DIF\" changed while it was read\n\n",
       map_names},
      {"mapview: the difference file emptied",
       "mapview",
       {"m"},
       map_files,
       "m.DIF",
       empty("m.DIF"),
       1,
       "\nError MAPVIEW: File \"m.DIF\" changed while it was read\n\n",
       map_names},
  };
  for (const changed_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    make_files(dir, c.files);
    program_result r = run_changed(dir, c);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(r.err.ends_with(c.report)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(names_in(dir), c.after);
    std::filesystem::remove_all(dir);
  }
}

// The second reading reads the file that the first one opened, whatever stands under its name
// by then: the output is that of the file as it was opened. And a rewind that finds the file as
// it was changes nothing.
TEST(ChangedInput, SecondReadingOfTheFileAsOpenedGivesItsOutput) {
  if (!tracing_works()) GTEST_SKIP() << "the system refuses to trace a program, or is not x86-64";
  const std::string other = "3\nz\n9\n8\n7\n";
  auto nothing = [](const std::string&) {};
  const changed_case cases[] = {
      {"vecview -t: another file renamed onto the name",
       "vecview",
       {"-t", "-i", "in.vec"},
       {{"in.vec", two}},
       "in.vec",
       rename_onto("in.vec", other),
       0,
       "",
       {"in.vec"}},
      {"vecview: another file renamed onto the name",
       "vecview",
       {"-i", "in.vec"},
       {{"in.vec", two}},
       "in.vec",
       rename_onto("in.vec", other),
       0,
       "",
       {"in.vec", "pic.png"}},
      {"vecps: another file renamed onto the name",
       "vecps",
       {"-i", "in.vec"},
       {{"in.vec", two}},
       "in.vec",
       rename_onto("in.vec", other),
       0,
       "",
       {"in.vec"}},
      {"vecps: nothing changed",
       "vecps",
       {"-i", "in.vec"},
       {{"in.vec", two}},
       "in.vec",
       nothing,
       0,
       "",
       {"in.vec"}},
      {"mapview: nothing changed",
       "mapview",
       {"m"},
       map_files,
       "m.SPN",
       nothing,
       0,
       "",
       {"m.DIF", "m.SPN", "m.TOP", "pic.png"}},
  };
  for (const changed_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string plain_dir = make_temp_dir();
    make_files(plain_dir, c.files);
    program_result plain = run_program(path_of(c.program), call_in(plain_dir, c));
    ASSERT_EQ(plain.status, 0) << plain.err;
    std::string dir = make_temp_dir();
    make_files(dir, c.files);
    program_result r = run_changed(dir, c);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, plain.out);
    EXPECT_EQ(r.err, plain.err);
    EXPECT_EQ(names_in(dir), c.after);
    if (c.after.count("pic.png")) {
      EXPECT_TRUE(read_file(dir + "/pic.png") == read_file(plain_dir + "/pic.png"));
    }
    std::filesystem::remove_all(dir);
    std::filesystem::remove_all(plain_dir);
  }
}
