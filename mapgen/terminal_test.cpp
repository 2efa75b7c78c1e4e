// mapgen's screen lines on a terminal: the labels in them ("a == b", the worst vector) have
// their control characters written as escapes, so that a label cannot set the window's title or
// clear the screen; the log, a file or a pipe gets the bytes as they are.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/terminal_run.h"

TEST(MapgenTerminal, LabelsOfTheScreenLinesAreEscapedOnATerminalOnly) {
  // Two vectors on one cell, so that both labels come in an "a == b" line; the first one is the
  // worst of the fit as well.
  const std::string first = "a\033]0;title\007";
  const std::string second = "b\033[2J\xC2\x9B\x7F\xC3\xA9";
  const std::string first_shown = "a\\033]0;title\\007";
  const std::string second_shown = "b\\033[2J\\302\\233\\177\xC3\xA9";
  std::string dir = make_temp_dir();
  write_file(dir + "/in.vec", "1\n" + first + "\n5\n" + second + "\n5\n");
  const std::vector<std::string> args = {"-i", "in.vec", "-o", "out", "-e", "0", "-m", "2"};
  const std::vector<std::string> env = {"MAPGEN_SEED=3"};

  terminal_run shown = run_on_terminal(PROGRAM_PATH, args, env, dir);
  EXPECT_EQ(shown.status, 2);
  EXPECT_NE(shown.shown.find("\n" + first_shown + " == " + second_shown + "\n"), std::string::npos)
      << shown.shown;
  EXPECT_NE(shown.shown.find("(" + first_shown + ")\n"), std::string::npos) << shown.shown;
  EXPECT_EQ(shown.shown.find('\033'), std::string::npos) << "a raw escape reached the terminal";
  std::string log = read_file(dir + "/out.log");
  EXPECT_NE(log.find("\n" + first + " == " + second + "\n"), std::string::npos) << log;

  program_call piped;
  piped.args = args;
  piped.env = env;
  piped.directory = dir;
  program_result r = run_program(PROGRAM_PATH, piped);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("\n" + first + " == " + second + "\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("(" + first + ")\n"), std::string::npos) << r.out;
}
