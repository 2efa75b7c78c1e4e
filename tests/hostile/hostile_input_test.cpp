// Every program against hostile input and failing outputs, one row a case: what the folder
// holds before the run, the command line, and what must come of it: the exit status, the first
// line of the error report ("" for none; a row that gives more lines compares as many) and every
// name left in the folder. A row that ends well and writes PostScript has its page rendered too;
// a row may be run as an ordinary user (where the tests run as root) and name the files that
// must be left as they were, contents and mode.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/memory_limit.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_program.h"

using namespace std::string_literals;

namespace {

// What stands in the folder before the run.
enum class kind { file, folder, link };

// One thing put in the test folder before a run. The type decides how text is read, and
// make_entries turns the entry into something on disk. The helpers below build entries in field
// order, so a new field belongs at the end with a default, as mode has.
struct entry {
  std::string name;
  kind type;
  std::string text;  // a file's contents, a link's target
  mode_t mode = 0;   // a file's permissions, 0 for those a new file gets
};

// The mode stays 0 here, so make_entries leaves the permissions alone and expect_kept compares
// contents but not mode.
entry file(const std::string& name, const std::string& text) {
  return {name, kind::file, text};
}
entry protected_file(const std::string& name, const std::string& text) {
  // Mode 0444 lets nobody write, yet root may write regardless of mode bits. The rows that use
  // this are therefore also marked as_ordinary_user; without that mark a run as root would simply
  // overwrite the file and the expected "Permission denied" would not come.
  return {name, kind::file, text, 0444};
}
// The empty text is only a placeholder: make_entries does not look at it for a folder.
entry folder(const std::string& name) {
  return {name, kind::folder, ""};
}
entry link_to(const std::string& name, const std::string& target) {
  // The target goes into the link as written and need not exist. The rows point at /dev/full, a
  // Linux device that can be opened for writing but fails each write with "No space left on
  // device", which brings out the error at write or close and not at open.
  return {name, kind::link, target};
}

// The program a row runs. A new one needs a case in path_of too, or its rows would try to run an
// empty path.
enum class program { mapgen, mapview, clusterview, vecview, vecps, csv2vec };

// One row of the tables. The fields down to after have no defaults and are given by position
// through row(); those from redirect on have defaults and are set by the chained methods. As row()
// initialises by position, changing the order of the first seven fields without changing row()
// would mix up its arguments.
struct hostile_case {
  const char* what;
  program run;
  // Made in this order in a fresh folder, so a row depends on nothing an earlier row left.
  std::vector<entry> before;
  std::vector<std::string> args;
  int status;
  std::string report;  // first lines of the error report, "" for none
  // The complete list, compared as a set: the row's own input files belong in it, and a temporary
  // file or half-written output left behind makes the row fail.
  std::set<std::string> after;
  // Pasted unquoted into a shell command, so it works only for rows run through /bin/sh; a row
  // marked as_ordinary_user has no shell and would ignore it.
  std::string redirect = "";       // shell redirections, as "> /dev/full"
  std::vector<std::string> env{};  // changes of the environment, as run_program takes them
  // Set by the shell's ulimit, so like redirect it has no effect in a row marked as_ordinary_user.
  long memory_limit = 0;           // kilobytes of address space, 0 for none
  std::string page = "";           // a PostScript file to render ("stdout" for the standard output)
  bool ordinary_user = false;      // run as an ordinary user where the tests run as root
  std::set<std::string> kept{};    // files of before that must be left as they were

  // Like the other methods below, this leaves the row as it is and returns a changed copy, so
  // calls can be chained on what row() returns, in whatever order: each sets a field of its own.
  // Calling the same one twice keeps the last value.
  hostile_case through(const std::string& redirections) const {
    hostile_case c = *this;
    c.redirect = redirections;
    return c;
  }
  // check puts these after its own settings, and rows count on the later entry winning:
  // "BGI_SVG=pic.svg" must prevail over the "-BGI_SVG" that check gives, and "-BGI_PNG" over
  // "BGI_PNG=pic.png", which leaves the SVG as the only picture.
  hostile_case with_env(std::vector<std::string> changes) const {
    hostile_case c = *this;
    c.env = std::move(changes);
    return c;
  }
  // For rows whose input asks for a huge allocation. The rows use 500000 kilobytes, about 488 MiB,
  // so that the request is refused and "Out of memory" is reported, whatever memory the machine
  // has.
  hostile_case limited_to(long kilobytes) const {
    hostile_case c = *this;
    c.memory_limit = kilobytes;
    return c;
  }
  // The name is relative to the test folder. The word "stdout" is reserved: it stands for the
  // captured output and cannot be used for a file of that name.
  hostile_case rendering(const std::string& name) const {
    hostile_case c = *this;
    c.page = name;
    return c;
  }
  // Changes how the program is started too: check then runs it directly and not through a shell,
  // so this cannot be combined with through() or limited_to().
  hostile_case as_ordinary_user() const {
    hostile_case c = *this;
    c.ordinary_user = true;
    return c;
  }
  // Each name must also stand in before with the contents expected afterwards: expect_kept walks
  // before, and a name not found there would go unchecked without a word.
  hostile_case keeping(std::set<std::string> names) const {
    hostile_case c = *this;
    c.kept = std::move(names);
    return c;
  }
};

// Takes the seven fields that each row must state, so that the tables stay short and the optional
// ones appear only where a row needs them.
hostile_case row(const char* what, program run, std::vector<entry> before,
                 std::vector<std::string> args, int status, std::string report,
                 std::set<std::string> after) {
  // Fields not named here take their defaults: no redirection, no extra environment, no memory
  // limit, nothing to render, the tests' own user and no files to compare.
  return {
      what, run, std::move(before), std::move(args), status, std::move(report), std::move(after)};
}

// The switch has no default case, so a compiler that checks enum switches can point out a program
// that was added without its path.
const char* path_of(program p) {
  switch (p) {
    case program::mapgen:
      return MAPGEN_PATH;
    case program::mapview:
      return MAPVIEW_PATH;
    case program::clusterview:
      return CLUSTERVIEW_PATH;
    case program::vecview:
      return VECVIEW_PATH;
    case program::vecps:
      return VECPS_PATH;
    case program::csv2vec:
      return CSV2VEC_PATH;
  }
  // Reached only with a value outside the enumeration; it gives the function a result on that path
  // as well.
  return "";
}

// Makes one shell word that sh takes literally. Inside single quotes nothing is special but the
// quote itself, so the line breaks, brackets and backslashes in the hostile file names reach the
// program unchanged.
std::string quoted(const std::string& word) {
  std::string result = "'";
  // A quote ends the quoted part, adds an escaped quote and opens a new part: a'b becomes
  // 'a'\''b', which the shell joins into the one word a'b.
  for (char c : word) result += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return result + "'";
}

// Builds the folder's contents in the order given. The helpers give a mode to files only, and the
// steps below rely on that.
void make_entries(const std::string& dir, const std::vector<entry>& entries) {
  for (const entry& e : entries) {
    std::string path = dir + "/" + e.name;
    if (e.type == kind::file) write_file(path, e.text);
    // After the contents are written, since a file of mode 0444 could no longer be opened for
    // writing by an ordinary user. Only a file exists at this point; a mode on a folder or link
    // entry would make this call throw, as its path is made further down.
    if (e.mode) std::filesystem::permissions(path, std::filesystem::perms(e.mode));
    if (e.type == kind::folder) std::filesystem::create_directory(path);
    if (e.type == kind::link) std::filesystem::create_symlink(e.text, path);
  }
}

// The first error report on the standard error stream, as many lines of it as expected has.
std::string report_lines(const std::string& err, const std::string& expected) {
  // Whatever comes before the report, such as progress or scaling lines, is skipped. With ""
  // expected, a report found anywhere in the text is still returned and so fails the comparison; a
  // row that expects none thus needs a stream without "Error " in it.
  size_t start = err.find("Error ");
  if (start == std::string::npos) return "";
  size_t end = start;
  for (auto more = std::count(expected.begin(), expected.end(), '\n'); more > 0; --more) {
    end = err.find('\n', end);
    // The report has fewer lines than expected; end stays npos, the rest of the text is returned
    // as it is, and the comparison in check fails and shows it.
    if (end == std::string::npos) break;
    ++end;
  }
  // The last line wanted is taken up to its line break, which is left out, so lines compare whole
  // and not by their beginnings. If no break follows, find gives npos, the count becomes larger
  // than what is left, and substr stops at the end of the text.
  return err.substr(start, end == std::string::npos ? end : err.find('\n', end) - start);
}

// Files of before that must be left as they were, contents and mode.
void expect_kept(const std::string& dir, const hostile_case& c) {
  // Goes by the entries and not by the names in kept, because the entry holds the contents and
  // mode to compare with.
  for (const entry& e : c.before) {
    if (!c.kept.count(e.name)) continue;
    // Zeroed first, so that a file that has vanished shows mode 0 and fails the comparison with
    // 0444, and no leftover memory is read as a mode.
    struct stat status {};
    stat((dir + "/" + e.name).c_str(), &status);
    EXPECT_EQ(read_file(dir + "/" + e.name), e.text) << e.name;
    // An entry without a mode of its own got whatever the umask gave it, so there is no fixed
    // value to compare with. The mask 07777 drops the file-type bits of st_mode and keeps the
    // permissions with the set-id and sticky bits.
    if (e.mode) {
      EXPECT_EQ(status.st_mode & 07777, e.mode) << e.name;
    }
  }
}

// Runs one row from start to end: make the folder, start the program in it, compare status,
// report, names and kept files, render a page if asked, remove the folder. It uses EXPECT checks
// throughout, so one failure does not hide the others and the folder is removed either way;
// SCOPED_TRACE adds the row's title to each failure.
void check(const hostile_case& c) {
  SCOPED_TRACE(c.what);
  // Where the limit cannot be set, the row is passed over without a message and the test goes on
  // with the next; running it unlimited could really take the memory it asks for.
  if (c.memory_limit && !memory_limits_work()) return;
  bool ordinary = c.ordinary_user;
  // Only this row is left out. The return goes back to the loop of the calling test, whose other
  // rows still run, and the log line keeps the omission visible.
  if (ordinary && !ordinary_user_works()) {
    GTEST_LOG_(INFO) << "skipped, the system refuses the change to user 65534: " << c.what;
    return;
  }
  std::string dir = make_temp_dir();
  // Before the folder is handed to the ordinary user below, so that the entries are already there
  // when its ownership is settled.
  make_entries(dir, c.before);
  program_call call;
  // The rows use relative names, so the program's input, its outputs and the target of a
  // redirection such as "> out.txt" are all looked up in the test folder.
  call.directory = dir;
  // The screen programs draw in memory and write their picture to pic.png.
  call.env = {"BGI_PNG=pic.png", "-BGI_SVG", "-BGI_ADAPTER", "MAPGEN_SEED=5"};
  // After the settings above, so that a row can override them; see with_env.
  call.env.insert(call.env.end(), c.env.begin(), c.env.end());
  // A program that hangs on its input is ended after a minute and fails the row through timed_out,
  // where it would otherwise hold up the whole test run.
  call.timeout_seconds = 60;
  // The shell is there for ulimit and the redirections, neither of which is an argument the
  // program itself could be given.
  std::string program = "/bin/sh";
  if (ordinary) {
    // Run directly, as the user may not enter the folders above the program or the test folder.
    give_to_ordinary_user(dir);
    call.ordinary_user = true;
    // Given as they are: with no shell in between, quoting would become part of the words.
    call.args = c.args;
    program = path_of(c.run);
  } else {
    // A limit of 500000 gives "ulimit -v 500000; " before the command. The limit is set in the
    // shell and inherited by the program that takes its place, and ends with it, so the tests
    // themselves keep their memory.
    std::string command =
        c.memory_limit ? "ulimit -v " + std::to_string(c.memory_limit) + "; " : "";
    // With exec the program replaces the shell, so the status and any signal seen by run_program
    // are the program's own, not the shell's account of them.
    command += "exec " + quoted(path_of(c.run));
    for (const std::string& arg : c.args) command += " " + quoted(arg);
    // Left unquoted on purpose, since the shell has to act on it. The arguments before it are
    // quoted, so a "(" or ">" in a file name is not taken for syntax.
    command += " " + c.redirect;
    call.args = {"-c", command};
  }
  program_result result = run_program(program, call);
  EXPECT_FALSE(result.timed_out);
  // The second operand prints the whole error stream on failure, which report_lines would have cut
  // down to the lines compared.
  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(report_lines(result.err, c.report), c.report) << result.err;
  // Before page.ps is written below, which would otherwise turn up as a name the row does not
  // list. This check also shows that leftover temporary files are gone: the rows that start with
  // them do not list them here.
  EXPECT_EQ(names_in(dir), c.after);
  expect_kept(dir, c);
  if (c.page == "stdout") {
    // The renderer is given a file, so the captured output is stored in the folder first. The name
    // cannot clash with the program's files, as those were compared already.
    write_file(dir + "/page.ps", result.out);
    EXPECT_EQ(render_postscript(dir + "/page.ps"), "");
  } else if (!c.page.empty()) {
    EXPECT_EQ(render_postscript(dir + "/" + c.page), "");
  }
  // Reached on failure as well. Write-protected files do not stand in its way: removing a name
  // needs write permission on the folder, not on the file.
  std::filesystem::remove_all(dir);
}

// The smallest ordinary input: vectors of two values, a = (1, 2) and b = (3, 4), each label and
// value on its own line. Rows use it where the input must not be the cause of the failure.
const std::string good = "2\na\n1\n2\nb\n3\n4\n";
// The system's text for ENOSPC with the separator the reports put before a reason. This one and
// the reasons below follow the C library's English wording.
const std::string full = ": No space left on device";
// What a report of mapgen adds once its log was begun: where that log stays.
const std::string run_log = " (the run's log: \"out.run\")";
// Names that no report of the programs may garble and no page may break on.
const std::string special_labels = "2\n(a)\\%{\n1\n2\n\xff\xfe\x80\n3\n4\nx\0y\n5\n6\n"s;
// A map of size 2 as mapgen writes it, and the positions of two vectors on it.
const std::string dif = "# Mapsize\n2\n# Differences\n0.5\t# 1,1 - 2,1\n1\n0.25\n0\n";
// One link: the column and row of its two ends, then its length. The row with "1 1 2" breaks off
// inside this pattern and is refused.
const std::string spn = "1 1 2 2 1.500000\n";
// One line for each vector, with its two map coordinates and, after a tab, its label: a at 1,1 and
// b at 2,2, the corners of the map of size 2.
const std::string top = "# Mapsize\n2\n# Positions\n       1       1\ta\n       2       2\tb\n";
// A UTF-8 byte-order mark, as editors that save UTF-8 start a file with.
const std::string mark = "\xEF\xBB\xBF";
// A label of control characters (an escape sequence, a C1 control in UTF-8, DEL) without its
// value, and the line of the report that names it.
const std::string control_label = "2\na\033[2J\xC2\x9B\x7F\n1\nx\n";
const std::string control_label_shown = "Missing value for vector 'a\\033[2J\\302\\233\\177'";
// A file name with an escape sequence and a line break, and how a report shows it.
const std::string control_name = "in\033[31m\n.vec";
// The same octal form for a file name: ESC gives \033 and the line break \012, so the name cannot
// split the report into two lines or send a command to the terminal.
const std::string control_name_shown = "in\\033[31m\\012.vec";
// A table saved from a spreadsheet, which no reader may take for a vector file.
const std::string table = "2.5,1.3\n0.5,2\n";
// Two line breaks, so report_lines compares three lines: the place, what was expected there and
// the advice to use csv2vec. Shared by the programs that read vector files, each adding its own
// prefix.
const std::string table_refused =
    "file \"in.vec\", line 1\nVectorsize expected\nThe file looks like a table: csv2vec turns a "
    "table into a vector file";
// A label of 4 MiB, 33554432 pixels wide in the 8-pixel font.
const std::string long_label = "2\n" + std::string(4 << 20, 'L') + "\n1\n2\nb\n3\n4\n";
// A variable that is set but empty is an error of its own, unlike one that is not set, which just
// means that no SVG is wanted.
const std::string svg_empty =
    "Graphics I/O error: BGI_SVG is empty (BGI_SVG=FILE.svg writes the picture to that file)";
// The file's name follows without quotes, then the reason, as in "pic.png" + full.
const std::string unwritable = "Graphics I/O error: the picture cannot be written to ";
const std::string folder_reason = ": Is a directory";
const std::string denied = ": Permission denied";

// The number of a process that has ended, for the temporary files that a killed run leaves.
std::string ended_process() {
  // The child leaves through _exit, so it runs no exit handlers and flushes no copy of the
  // parent's buffered test output. waitpid then collects it; until that is done its number would
  // still belong to a zombie and look like a process that exists.
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

// A temporary file beside name of an ended run, as one killed while writing leaves it.
entry leftover_of(const std::string& name) {
  // Static, so one child is forked at the first call and its number serves the leftovers of every
  // row.
  static const std::string dead = ended_process();
  // For "out.map" and a process number 4321 the name is ".out.map.tmp4321-0". The pattern has to
  // match the one the programs use for their temporary files: they remove what they recognise, and
  // the rows expect these files to be gone after the run.
  return file("." + name + ".tmp" + dead + "-0", "half");
}

// A base name of 251 bytes: its files' names have 255, the most a file name may have.
const std::string longest_base = std::string(251, 'b');

}  // namespace

using set = std::set<std::string>;
// The input's name must stay at index 2, right after "-i", because with() replaces it by position.
const std::vector<std::string> mapgen_args = {"-q", "-i", "in.vec", "-o", "out"};
// What the folder holds after a run that ends well. There is no out.run: a successful run leaves
// its log as out.log, while a run that fails once the log was begun leaves out.run and names it in
// the report through run_log.
const set mapgen_files = {"in.vec",  "out.log", "out.map", "out.dif",
                          "out.spn", "out.top", "out.ps"};

// Works on a copy, so the shared mapgen_args stays as it is for the other rows. The vector must
// have at least three words.
std::vector<std::string> with(std::vector<std::string> args, const std::string& input) {
  args[2] = input;
  return args;
}

// The names left behind show how far a run came. Input that cannot be read leaves just in.vec; a
// failure after the log was begun leaves out.run as well, but none of the result files. An output
// that already stood there, as a link, a folder or an earlier file, stays in the list because the
// program may not remove it on failure.
TEST(HostileInput, Mapgen) {
  const auto m = program::mapgen;
  const std::string e = "Error mapgen: ";
  // Two values are chosen around the largest 32-bit float, about 3.4e38. 1e39 is beyond it and is
  // refused while reading. 2e19 fits, but its square, 4e38, does not, so that row fails only when
  // distances are taken, after the map was made. The names of 255 bytes are 251 of the base and 4
  // of an ending like ".map"; a temporary name in the form of leftover_of would be too long there,
  // and the run must still end well.
  const hostile_case cases[] = {
      row("a folder as input", m, {folder("in.vec")}, mapgen_args, 1,
          e + "Bestand \"in.vec\" niet gevonden" + folder_reason, {"in.vec"}),
      row("an empty file", m, {file("in.vec", "")}, mapgen_args, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("comments only", m, {file("in.vec", "# a\n\n  # b\n")}, mapgen_args, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("a negative vector length", m, {file("in.vec", "-3\na\n1\n")}, mapgen_args, 1,
          e + "file \"in.vec\", line 1", {"in.vec"}),
      row("a huge vector length", m, {file("in.vec", "99999999999\na\n1\n")}, mapgen_args, 1,
          e + "Out of memory", {"in.vec"})
          .limited_to(500000),
      row("nan", m, {file("in.vec", "1\na\nnan\n")}, mapgen_args, 1, e + "file \"in.vec\", line 3",
          {"in.vec"}),
      row("1e39", m, {file("in.vec", "1\na\n1e39\n")}, mapgen_args, 1,
          e + "file \"in.vec\", line 3", {"in.vec"}),
      row("a file that ends inside a vector", m, {file("in.vec", "2\na\n1\n")}, mapgen_args, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("NUL bytes, invalid UTF-8 and PostScript specials in labels", m,
          {file("in.vec", special_labels)}, mapgen_args, 0, "", mapgen_files)
          .rendering("out.ps"),
      row("CR LF line ends", m, {file("in.vec", "2\r\na\r\n1\r\n2\r\nb\r\n3\r\n4\r\n")},
          mapgen_args, 0, "", mapgen_files)
          .rendering("out.ps"),
      row("a byte-order mark before the vector length", m, {file("in.vec", mark + good)},
          mapgen_args, 0, "", mapgen_files)
          .rendering("out.ps"),
      row("a table instead of a vector file", m, {file("in.vec", table)}, mapgen_args, 1,
          e + table_refused, {"in.vec"}),
      row("a byte-order mark after a comment, which is no longer the file's start", m,
          {file("in.vec", "# c\n" + mark + good)}, mapgen_args, 1,
          e + "file \"in.vec\", line 2\nVectorsize expected", {"in.vec"}),
      row("control characters in a label", m, {file("in.vec", control_label)}, mapgen_args, 1,
          e + "file \"in.vec\", line 4\n" + control_label_shown, {"in.vec"}),
      row("an escape sequence and a line break in the input's name", m, {},
          with(mapgen_args, control_name), 1,
          e + "Bestand \"" + control_name_shown + "\" niet gevonden", {}),
      row("a file name with PostScript specials and a line break", m, {file("in(\n)\\.vec", good)},
          with(mapgen_args, "in(\n)\\.vec"), 0, "",
          {"in(\n)\\.vec", "out.log", "out.map", "out.dif", "out.spn", "out.top", "out.ps"})
          .rendering("out.ps"),
      row("an output folder that is not there", m, {file("in.vec", good)},
          {"-q", "-i", "in.vec", "-o", "none/out"}, 1,
          e + "Bestand \"none/out.run\" kan niet geopend worden: No such file or directory",
          {"in.vec"}),
      row("a folder in the way of the positions file: none of the five files is written", m,
          {file("in.vec", good), folder("out.top")}, mapgen_args, 1,
          e + "Bestand \"out.top\" kan niet geopend worden: Is a directory" + run_log,
          {"in.vec", "out.run", "out.top"}),
      row("the log on a full device", m, {file("in.vec", good), link_to("out.log", "/dev/full")},
          mapgen_args, 1, e + "Write error on \"out.log\"" + full + run_log,
          {"in.vec", "out.log", "out.run"}),
      row("the map file on a full device", m,
          {file("in.vec", good), link_to("out.map", "/dev/full")}, mapgen_args, 1,
          e + "Write error on \"out.map\"" + full + run_log, {"in.vec", "out.run", "out.map"}),
      row("the PostScript map on a full device: none of the others is written", m,
          {file("in.vec", good), link_to("out.ps", "/dev/full")}, mapgen_args, 1,
          e + "Write error on \"out.ps\"" + full + run_log, {"in.vec", "out.run", "out.ps"}),
      row("the screen lines on a full device", m, {file("in.vec", good)},
          {"-i", "in.vec", "-o", "out"}, 1,
          e + "Write error on the standard output" + full + run_log, {"in.vec", "out.run"})
          .through("> /dev/full"),
      row("an earlier run's page stays whole when the run fails after the map", m,
          {file("in.vec", "1\nzero\n0\nfar\n2e19\n"), file("out.ps", "%!PS\nshowpage\n")},
          {"-q", "-i", "in.vec", "-o", "out", "-e", "0"}, 1,
          e + "Distances between the vectors of \"in.vec\" overflow a 32-bit float" + run_log,
          {"in.vec", "out.run", "out.ps"})
          .rendering("out.ps"),
      row("a write-protected map file, left as it is", m,
          {file("in.vec", good), protected_file("out.map", "earlier map\n")}, mapgen_args, 1,
          e + "Bestand \"out.map\" kan niet geopend worden: Permission denied" + run_log,
          {"in.vec", "out.run", "out.map"})
          .as_ordinary_user()
          .keeping({"out.map"}),
      row("a write-protected positions file, left as it is with none of the others written", m,
          {file("in.vec", good), protected_file("out.top", "earlier places\n")}, mapgen_args, 1,
          e + "Bestand \"out.top\" kan niet geopend worden: Permission denied" + run_log,
          {"in.vec", "out.run", "out.top"})
          .as_ordinary_user()
          .keeping({"out.top"}),
      row("a write-protected log, left as it is", m,
          {file("in.vec", good), protected_file("out.log", "earlier log\n")}, mapgen_args, 1,
          e + "Bestand \"out.log\" kan niet geopend worden: Permission denied" + run_log,
          {"in.vec", "out.log", "out.run"})
          .as_ordinary_user()
          .keeping({"out.log"}),
      row("an earlier run's files that the user may write are replaced", m,
          {file("in.vec", good), file("out.map", "earlier\n"), file("out.ps", "earlier\n"),
           file("out.log", "earlier\n")},
          mapgen_args, 0, "", mapgen_files)
          .as_ordinary_user()
          .rendering("out.ps"),
      row("temporary files that killed runs left", m,
          {file("in.vec", good), leftover_of("out.map"), leftover_of("out.dif"),
           leftover_of("out.ps"), leftover_of("out.spn"), leftover_of("out.top")},
          mapgen_args, 0, "", mapgen_files),
      row("file names of 255 bytes", m, {file("in.vec", good)},
          {"-q", "-i", "in.vec", "-o", longest_base}, 0, "",
          {"in.vec", longest_base + ".log", longest_base + ".map", longest_base + ".dif",
           longest_base + ".spn", longest_base + ".top", longest_base + ".ps"})
          .rendering(longest_base + ".ps"),
  };
  // Each row has its own folder and check returns after a failure too, so a failing row does not
  // keep the later ones from running.
  for (const hostile_case& c : cases) check(c);
}

// The three files of one map, used as the expected names where mapview refuses a file and draws
// nothing.
const set map_files = {"m.DIF", "m.SPN", "m.TOP"};

// The rows follow the reading order: with no files at all it is m.DIF that is reported, and errors
// in m.DIF come up with no other file present. The spanning tree may be absent: the row with the
// long picture name has no m.SPN and still ends with status 0 and a picture.
TEST(HostileInput, Mapview) {
  const auto v = program::mapview;
  const std::string e = "Error MAPVIEW: ";
  // The argument is a base name, to which the program adds .DIF, .SPN and .TOP.
  const std::vector<std::string> base = {"m"};
  // A map of size 2 needs four differences. The truncated file loses its last four bytes,
  // "5\n0\n", so it ends in 0.5, 1 and 0.2: the third number still reads as one, and it is the
  // missing fourth that is reported. The size 99999999999 is reported as 2147483647, the largest
  // 32-bit int. Where the PNG can be written and the SVG cannot, status is 1 but pic.png remains.
  const hostile_case cases[] = {
      row("no files at all", v, {}, base, 1, e + "Bestand \"m.DIF\" niet gevonden", {}),
      row("a folder as the difference file", v, {folder("m.DIF")}, base, 1,
          e + "Bestand \"m.DIF\" niet gevonden" + folder_reason, {"m.DIF"}),
      row("a folder as the spanning-tree file", v,
          {file("m.DIF", dif), folder("m.SPN"), file("m.TOP", top)}, base, 1,
          e + "Bestand \"m.SPN\" niet gevonden" + folder_reason, map_files),
      row("a folder as the positions file", v,
          {file("m.DIF", dif), file("m.SPN", spn), folder("m.TOP")}, base, 1,
          e + "Bestand \"m.TOP\" niet gevonden" + folder_reason, map_files),
      row("an empty difference file", v, {file("m.DIF", "")}, base, 1,
          e + "Unexpected end of file in \"m.DIF\"", {"m.DIF"}),
      row("a truncated difference file", v, {file("m.DIF", dif.substr(0, dif.size() - 4))}, base, 1,
          e + "Unexpected end of file in \"m.DIF\"", {"m.DIF"}),
      row("a negative map size", v, {file("m.DIF", "-2\n")}, base, 1,
          e + "Illegal mapsize in \"m.DIF\"", {"m.DIF"}),
      row("a huge map size", v, {file("m.DIF", "99999999999\n")}, base, 1,
          e + "Mapsize 2147483647 in \"m.DIF\" too large for the screen", {"m.DIF"}),
      row("nan as a difference", v, {file("m.DIF", "2\nnan\n1\n1\n1\n")}, base, 1,
          e + "Illegal difference in \"m.DIF\" on line 2", {"m.DIF"}),
      row("1e39 as a difference", v, {file("m.DIF", "2\n1\n1e39\n1\n1\n")}, base, 1,
          e + "Illegal difference in \"m.DIF\" on line 3", {"m.DIF"}),
      row("a link line without its numbers", v,
          {file("m.DIF", dif), file("m.SPN", "1 1 2\n"), file("m.TOP", top)}, base, 1,
          e + "Illegal link in \"m.SPN\" on line 1", map_files),
      row("positions of another map size", v,
          {file("m.DIF", dif), file("m.SPN", spn), file("m.TOP", "# Mapsize\n3\n")}, base, 1,
          e + "Wrong mapsize in \"m.TOP\"", map_files),
      row("a position that is no number", v,
          {file("m.DIF", dif), file("m.SPN", spn), file("m.TOP", "2\nnan 1 a\n")}, base, 1,
          e + "Illegal position in \"m.TOP\" on line 2", map_files),
      row("NUL bytes and invalid UTF-8 in labels, CR LF line ends", v,
          {file("m.DIF", dif), file("m.SPN", spn),
           file("m.TOP", "# Mapsize\r\n2\r\n1 1 a\0b\r\n2 2 \xff\xfe(\r\n"s)},
          base, 0, "", {"m.DIF", "m.SPN", "m.TOP", "pic.png"}),
      row("a byte-order mark before each file", v,
          {file("m.DIF", mark + dif), file("m.SPN", mark + spn), file("m.TOP", mark + top)}, base,
          0, "", {"m.DIF", "m.SPN", "m.TOP", "pic.png"}),
      row("an escape sequence in the base name", v, {}, {"m\033]0;x\007"}, 1,
          e + "Bestand \"m\\033]0;x\\007.DIF\" niet gevonden", {}),
      row("an empty BGI_SVG", v, {file("m.DIF", dif), file("m.TOP", top)}, base, 1, e + svg_empty,
          {"m.DIF", "m.TOP"})
          .with_env({"BGI_SVG="}),
      row("the SVG in a folder that is not there, its name with an escape", v,
          {file("m.DIF", dif), file("m.TOP", top)}, base, 1,
          e + unwritable + "none/\\033.svg: No such file or directory",
          {"m.DIF", "m.TOP", "pic.png"})
          .with_env({"BGI_SVG=none/\033.svg"}),
      row("the SVG alone, on a full device", v, {file("m.DIF", dif), file("m.TOP", top)}, base, 1,
          e + unwritable + "/dev/full" + full, {"m.DIF", "m.TOP"})
          .with_env({"-BGI_PNG", "BGI_SVG=/dev/full"}),
      row("the picture on a full device", v,
          {file("m.DIF", dif), file("m.TOP", top), link_to("pic.png", "/dev/full")}, {"m"}, 1,
          e + unwritable + "pic.png" + full, {"m.DIF", "m.TOP", "pic.png"}),
      row("a write-protected picture, left as it is", v,
          {file("m.DIF", dif), file("m.TOP", top), protected_file("pic.png", "earlier")}, base, 1,
          e + unwritable + "pic.png" + denied, {"m.DIF", "m.TOP", "pic.png"})
          .as_ordinary_user()
          .keeping({"pic.png"}),
      row("a picture name of 255 bytes", v, {file("m.DIF", dif), file("m.TOP", top)}, base, 0, "",
          {"m.DIF", "m.TOP", std::string(251, 'p') + ".png"})
          .with_env({"BGI_PNG=" + std::string(251, 'p') + ".png"}),
  };
  for (const hostile_case& c : cases) check(c);
}

// Same reader cases as for mapgen, with a picture as the only output file. The progress text goes
// to the standard output, and when that fails the run ends before a picture is written: the row
// lists in.vec alone.
TEST(HostileInput, Clusterview) {
  const auto k = program::clusterview;
  // The reports say "clusterv", not the program's full name, and the rows must match that.
  const std::string e = "Error clusterv: ";
  const std::vector<std::string> in = {"in.vec"};
  // Serves successful rows and the one where pic.png is a link to /dev/full: there the link itself
  // remains, so the names are the same though the run fails.
  const set pictured = {"in.vec", "pic.png"};
  // In the row of vectors too far apart both values fit a 32-bit float, but their difference, 3e38
  // - -3e38 = 6e38, does not. The label of 4 MiB must be drawn in both formats without failing,
  // unlike in vecview, which refuses it on the screen.
  const hostile_case cases[] = {
      row("a folder as input", k, {folder("in.vec")}, in, 1,
          e + "Bestand \"in.vec\" niet gevonden" + folder_reason, {"in.vec"}),
      row("an empty file", k, {file("in.vec", "")}, in, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("comments only", k, {file("in.vec", "# only\n")}, in, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("a negative vector length", k, {file("in.vec", "-1\n")}, in, 1,
          e + "file \"in.vec\", line 1", {"in.vec"}),
      row("a huge vector length", k, {file("in.vec", "99999999999\na\n1\n")}, in, 1,
          e + "Out of memory", {"in.vec"})
          .limited_to(500000),
      row("nan", k, {file("in.vec", "1\na\nnan\n")}, in, 1, e + "file \"in.vec\", line 3",
          {"in.vec"}),
      row("1e39", k, {file("in.vec", "1\na\n-1e39\n")}, in, 1, e + "file \"in.vec\", line 3",
          {"in.vec"}),
      row("vectors too far apart", k, {file("in.vec", "1\na\n3e38\nb\n-3e38\n")}, in, 1,
          e + "file \"in.vec\"", {"in.vec"}),
      row("NUL bytes, invalid UTF-8 and PostScript specials in labels", k,
          {file("in.vec", special_labels)}, in, 0, "", pictured),
      row("CR LF line ends", k, {file("in.vec", "1\r\na\r\n1\r\nb\r\n2\r\n")}, in, 0, "", pictured),
      row("a byte-order mark before the vector length", k, {file("in.vec", mark + good)}, in, 0, "",
          pictured),
      row("a table instead of a vector file", k, {file("in.vec", table)}, in, 1, e + table_refused,
          {"in.vec"}),
      row("a label of 4 MiB, drawn as PNG and SVG", k, {file("in.vec", long_label)}, in, 0, "",
          {"in.vec", "pic.png", "pic.svg"})
          .with_env({"BGI_SVG=pic.svg"}),
      row("an empty BGI_SVG", k, {file("in.vec", good)}, in, 1, e + svg_empty, {"in.vec"})
          .with_env({"BGI_SVG="}),
      row("the SVG alone, where a folder stands", k, {file("in.vec", good), folder("pic.svg")}, in,
          1, e + unwritable + "pic.svg: Is a directory", {"in.vec", "pic.svg"})
          .with_env({"-BGI_PNG", "BGI_SVG=pic.svg"}),
      row("the SVG through a link to a full device, beside the PNG", k,
          {file("in.vec", good), link_to("pic.svg", "/dev/full")}, in, 1,
          e + unwritable + "pic.svg" + full, {"in.vec", "pic.png", "pic.svg"})
          .with_env({"BGI_SVG=pic.svg"}),
      row("the progress text on a full device", k, {file("in.vec", good)}, in, 1,
          e + "Write error on the standard output" + full, {"in.vec"})
          .through("> /dev/full"),
      row("the picture on a full device", k,
          {file("in.vec", good), link_to("pic.png", "/dev/full")}, in, 1,
          e + unwritable + "pic.png" + full, pictured),
      row("a write-protected SVG beside the PNG, left as it is", k,
          {file("in.vec", good), protected_file("pic.svg", "earlier")}, in, 1,
          e + unwritable + "pic.svg" + denied, {"in.vec", "pic.png", "pic.svg"})
          .with_env({"BGI_SVG=pic.svg"})
          .as_ordinary_user()
          .keeping({"pic.svg"}),
      row("temporary files that killed runs left beside the pictures", k,
          {file("in.vec", good), leftover_of("pic.png"), leftover_of("pic.svg")}, in, 0, "",
          {"in.vec", "pic.png", "pic.svg"})
          .with_env({"BGI_SVG=pic.svg"}),
  };
  for (const hostile_case& c : cases) check(c);
}

// The program has two ways out, text on the standard output with -t and a picture without it, and
// the rows cover both. Text rows leave only the input in the folder; screen rows that end well add
// pic.png.
TEST(HostileInput, Vecview) {
  const auto v = program::vecview;
  const std::string e = "Error VECVIEW: ";
  const std::vector<std::string> text = {"-t", "-i", "in.vec"};
  const std::vector<std::string> screen = {"-i", "in.vec"};
  // A negative or huge vector length is reported here as an unexpected end of file, not as a bad
  // length or lack of memory as in the other programs. The label of 4 MiB has 4194304 characters
  // of 8 pixels, 33554432 in all, and cannot fit 640 pixels, whereas as text it has no width to
  // exceed. With the error stream on /dev/full the exit status is the only sign of failure left,
  // so that row expects status 1 and no report.
  const hostile_case cases[] = {
      row("a folder as input", v, {folder("in.vec")}, text, 1,
          e + "Bestand in.vec niet gevonden" + folder_reason, {"in.vec"}),
      row("an empty file", v, {file("in.vec", "")}, text, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("comments only", v, {file("in.vec", "# only\n")}, text, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("a negative vector length", v, {file("in.vec", "-1\na\n1\n")}, text, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("a huge vector length", v, {file("in.vec", "99999999999999999999999\na\n1\n")}, text, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("nan", v, {file("in.vec", "1\na\nnan\n")}, text, 1, e + "file \"in.vec\", line 3",
          {"in.vec"}),
      row("1e39", v, {file("in.vec", "1\na\n1e39\n")}, text, 1, e + "file \"in.vec\", line 3",
          {"in.vec"}),
      row("NUL bytes, invalid UTF-8 and PostScript specials in labels", v,
          {file("in.vec", special_labels)}, text, 0, "", {"in.vec"}),
      row("the same on the screen", v, {file("in.vec", special_labels)}, screen, 0, "",
          {"in.vec", "pic.png"}),
      row("CR LF line ends", v, {file("in.vec", "1\r\na\r\n1\r\n")}, text, 0, "", {"in.vec"}),
      row("a byte-order mark before the vector length", v, {file("in.vec", mark + good)}, text, 0,
          "", {"in.vec"}),
      row("a vector length line that is not a number", v, {file("in.vec", "two\na\n1\n")}, text, 1,
          e + "file \"in.vec\", line 1\nVectorsize expected", {"in.vec"}),
      row("a table instead of a vector file", v, {file("in.vec", table)}, screen, 1,
          e + table_refused, {"in.vec"}),
      row("control characters in a label", v, {file("in.vec", control_label)}, text, 1,
          e + "file \"in.vec\", line 4\n" + control_label_shown, {"in.vec"}),
      row("an escape sequence and a line break in the file's name", v, {},
          {"-t", "-i", control_name}, 1, e + "Bestand " + control_name_shown + " niet gevonden",
          {}),
      row("a label of 4 MiB in text", v, {file("in.vec", long_label)}, text, 0, "", {"in.vec"}),
      row("a label of 4 MiB on the screen", v, {file("in.vec", long_label)}, screen, 1,
          e + "file \"in.vec\"\n2 values and labels of 33554432 pixels do not fit on a screen 640 "
              "pixels wide",
          {"in.vec"}),
      row("an empty BGI_SVG", v, {file("in.vec", good)}, screen, 1, e + svg_empty, {"in.vec"})
          .with_env({"BGI_SVG="}),
      row("the SVG alone, in a folder that is not there", v, {file("in.vec", good)}, screen, 1,
          e + unwritable + "none/pic.svg: No such file or directory", {"in.vec"})
          .with_env({"-BGI_PNG", "BGI_SVG=none/pic.svg"}),
      row("the SVG on a full device, beside the PNG", v, {file("in.vec", good)}, screen, 1,
          e + unwritable + "/dev/full" + full, {"in.vec", "pic.png"})
          .with_env({"BGI_SVG=/dev/full"}),
      // The standard input of every row is a pipe.
      row("a pipe, which cannot be read twice", v, {file("in.vec", good)},
          {"-t", "-i", "/dev/stdin"}, 1,
          e + "file \"/dev/stdin\"\nCannot be read twice (it cannot be rewound)", {"in.vec"}),
      row("the text lines on a full device", v, {file("in.vec", good)}, text, 1,
          e + "Write error on the standard output" + full, {"in.vec"})
          .through("> /dev/full"),
      row("the text lines through a link to a full device", v,
          {file("in.vec", good), link_to("out.txt", "/dev/full")}, text, 1,
          e + "Write error on the standard output" + full, {"in.vec", "out.txt"})
          .through("> out.txt"),
      row("the scaling report on a full device, where no report can go either", v,
          {file("in.vec", good)}, text, 1, "", {"in.vec"})
          .through("2> /dev/full"),
      row("the picture on a full device", v,
          {file("in.vec", good), link_to("pic.png", "/dev/full")}, screen, 1,
          e + unwritable + "pic.png" + full, {"in.vec", "pic.png"}),
      row("a write-protected picture, left as it is", v,
          {file("in.vec", good), protected_file("pic.png", "earlier")}, screen, 1,
          e + unwritable + "pic.png" + denied, {"in.vec", "pic.png"})
          .as_ordinary_user()
          .keeping({"pic.png"}),
  };
  for (const hostile_case& c : cases) check(c);
}

// The page goes to the standard output, so no row expects a new file in the folder, and pages are
// rendered from the captured output with rendering("stdout").
TEST(HostileInput, Vecps) {
  const auto p = program::vecps;
  const std::string e = "Error vecps: ";
  const std::vector<std::string> in = {"-i", "in.vec"};
  // The vector length is quoted in the report as it stands in the file: empty brackets for a file
  // without one, and 99999999999 unshortened. For a file name with a line break the page itself is
  // rendered as well, since a raw break or bracket from the name could end a PostScript comment or
  // string early.
  const hostile_case cases[] = {
      row("a folder as input", p, {folder("in.vec")}, in, 1,
          e + "File \"in.vec\" not found" + folder_reason, {"in.vec"}),
      row("an empty file", p, {file("in.vec", "")}, in, 1, e + "Illegal vectorsize ()", {"in.vec"}),
      row("comments only", p, {file("in.vec", "# only\n")}, in, 1, e + "Illegal vectorsize ()",
          {"in.vec"}),
      row("a negative vector length", p, {file("in.vec", "-3\n")}, in, 1,
          e + "Illegal vectorsize (-3)", {"in.vec"}),
      row("a huge vector length", p, {file("in.vec", "99999999999\n")}, in, 1,
          e + "Illegal vectorsize (99999999999)", {"in.vec"}),
      row("nan", p, {file("in.vec", "1\na\nnan\n")}, in, 1, e + "file \"in.vec\", line 3",
          {"in.vec"}),
      row("1e39", p, {file("in.vec", "1\na\n1e39\n")}, in, 1, e + "file \"in.vec\", line 3",
          {"in.vec"}),
      row("a file that ends inside a vector", p, {file("in.vec", "2\na\n1\n")}, in, 1,
          e + "Unexpected end of file in \"in.vec\"", {"in.vec"}),
      row("NUL bytes, invalid UTF-8 and PostScript specials in labels", p,
          {file("in.vec", special_labels)}, in, 0, "", {"in.vec"})
          .rendering("stdout"),
      row("a file name with PostScript specials and a line break", p, {file("in(\n)%.vec", good)},
          {"-i", "in(\n)%.vec"}, 0, "", {"in(\n)%.vec"})
          .rendering("stdout"),
      row("CR LF line ends", p, {file("in.vec", "1\r\na\r\n1\r\n")}, in, 0, "", {"in.vec"})
          .rendering("stdout"),
      row("a byte-order mark before the vector length", p, {file("in.vec", mark + good)}, in, 0, "",
          {"in.vec"})
          .rendering("stdout"),
      row("a table instead of a vector file", p, {file("in.vec", table)}, in, 1, e + table_refused,
          {"in.vec"}),
      row("control characters in a label", p, {file("in.vec", control_label)}, in, 1,
          e + "file \"in.vec\", line 4\n" + control_label_shown, {"in.vec"}),
      row("an escape sequence and a line break in the file's name", p, {}, {"-i", control_name}, 1,
          e + "File \"" + control_name_shown + "\" not found", {}),
      // The standard input of every row is a pipe.
      row("a pipe, which cannot be read twice", p, {file("in.vec", good)}, {"-i", "/dev/stdin"}, 1,
          e + "File \"/dev/stdin\" cannot be read twice (it cannot be rewound)", {"in.vec"}),
      row("the page on a full device", p, {file("in.vec", good)}, in, 1,
          e + "Write error on the standard output" + full, {"in.vec"})
          .through("> /dev/full"),
      row("the page through a link to a full device", p,
          {file("in.vec", good), link_to("page.ps", "/dev/full")}, in, 1,
          e + "Write error on the standard output" + full, {"in.vec", "page.ps"})
          .through("> page.ps"),
      row("the scaling report on a full device, where no report can go either", p,
          {file("in.vec", good)}, in, 1, "", {"in.vec"})
          .through("2> /dev/full"),
  };
  for (const hostile_case& c : cases) check(c);
}

// Reports give line and column of the table, and the column's name where it has one. The output is
// a named file with -o and the standard output without it; both are tried on a full device.
TEST(HostileInput, Csv2vec) {
  const auto t = program::csv2vec;
  const std::string e = "Error csv2vec: ";
  const std::vector<std::string> to_file = {"-i", "in.csv", "-o", "out.vec"};
  const std::vector<std::string> to_stdout = {"-i", "in.csv"};
  // A small table that converts without complaint, for the rows in which the output is at fault: a
  // header, a label column and one column of numbers.
  const std::string fruit = "name,w\napple,1.5\npear,2\n";
  // Also expected in failing rows where out.vec stood there before as a folder, a link or an
  // earlier file: the name stays, and keeping() checks the contents where they matter.
  const set converted = {"in.csv", "out.vec"};
  const std::string nul = "A NUL byte: the file is not text (it may be UTF-16; save it as UTF-8)";
  const hostile_case cases[] = {
      row("a folder as input", t, {folder("in.csv")}, to_file, 1,
          e + "File \"in.csv\" cannot be read: Is a directory", {"in.csv"}),
      row("an empty file", t, {file("in.csv", "")}, to_file, 1,
          e + "file \"in.csv\"\nNo rows: the table is empty", {"in.csv"}),
      row("an empty standard input", t, {}, {"-i", "-", "-o", "out.vec"}, 1,
          e + "file \"(standard input)\"\nNo rows: the table is empty", {}),
      row("a table saved as UTF-16", t, {file("in.csv", "\xFF\xFEn\0,\0w\0\n\0"s)}, to_file, 1,
          e + "file \"in.csv\", line 1, column 1\n" + nul, {"in.csv"}),
      row("a quote that is never closed", t, {file("in.csv", "n,w\na,1\n\"b,2\nc,3\n")}, to_file, 1,
          e + "file \"in.csv\", line 3, column 1\nThe quoted field that starts here has no "
              "closing quote",
          {"in.csv"}),
      row("a ragged row", t, {file("in.csv", "n,w\na,1\nb,2,3\n")}, to_file, 1,
          e + "file \"in.csv\", line 3, column 3\nA row of 3 columns, where the first row (line "
              "1) has 2 columns",
          {"in.csv"}),
      row("nan among the values", t, {file("in.csv", "n,w\na,1\nb,nan\n")},
          {"-i", "in.csv", "-c", "w", "-o", "out.vec"}, 1,
          e + "file \"in.csv\", line 3, column 2 (\"w\")\nNo number: \"nan\" (-m drop leaves out "
              "such rows)",
          {"in.csv"}),
      row("a vector file given as a table", t, {file("in.csv", good)}, to_file, 1,
          e + "file \"in.csv\"\nNo column holds only numbers: choose the value columns with -c",
          {"in.csv"}),
      row("an escape sequence in a column's name", t, {file("in.csv", "n,\033[2J\na,x\n")},
          {"-H", "-i", "in.csv", "-c", "2", "-o", "out.vec"}, 1,
          e + "file \"in.csv\", line 2, column 2 (\"\\033[2J\")\nNo number: \"x\" (-m drop leaves "
              "out such rows)",
          {"in.csv"}),
      row("an escape sequence and a line break in the file's name", t, {},
          {"-i", control_name, "-o", "out.vec"}, 1,
          e + "File \"" + control_name_shown + "\" cannot be read: No such file or directory", {}),
      row("a label of 4 MiB", t, {file("in.csv", "n,w\n" + std::string(4 << 20, 'L') + ",1\n")},
          to_file, 0, "", converted),
      row("the vector file in a folder that is not there", t, {file("in.csv", fruit)},
          {"-i", "in.csv", "-o", "none/out.vec"}, 1,
          e + "File \"none/out.vec\" cannot be written: No such file or directory", {"in.csv"}),
      row("the vector file where a folder stands", t, {file("in.csv", fruit), folder("out.vec")},
          to_file, 1, e + "File \"out.vec\" cannot be written: Is a directory", converted),
      row("the vector file through a link to a full device", t,
          {file("in.csv", fruit), link_to("out.vec", "/dev/full")}, to_file, 1,
          e + "Write error on \"out.vec\"" + full, converted),
      row("a write-protected vector file, left as it is", t,
          {file("in.csv", fruit), protected_file("out.vec", good)}, to_file, 1,
          e + "File \"out.vec\" cannot be written" + denied, converted)
          .as_ordinary_user()
          .keeping({"out.vec"}),
      row("an earlier vector file stays whole when the run fails", t,
          {file("in.csv", "n,w\na,x\n"), file("out.vec", good)},
          {"-H", "-i", "in.csv", "-c", "w", "-o", "out.vec"}, 1,
          e + "file \"in.csv\", line 2, column 2 (\"w\")", converted),
      row("the vector file on a full standard output", t, {file("in.csv", fruit)}, to_stdout, 1,
          e + "Write error on the standard output" + full, {"in.csv"})
          .through("> /dev/full"),
      row("a warning on a full standard error stream, where no report can go either", t,
          {file("in.csv", "n,w,s\na,1,1\nb,2,1\n")}, {"-s", "range", "-i", "in.csv"}, 1, "",
          {"in.csv"})
          .through("2> /dev/full"),
  };
  for (const hostile_case& c : cases) check(c);
}
