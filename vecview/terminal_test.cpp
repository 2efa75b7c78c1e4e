#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/terminal_run.h"

namespace {

// vecview -t with its standard output on a terminal and the given locale.
terminal_run shades_on_terminal(const std::string& file, const char* locale) {
  return run_on_terminal(PROGRAM_PATH, {"-t", "-i", file}, {std::string("LC_ALL=") + locale});
}

}  // namespace

TEST(TerminalShades, Utf8TerminalShowsBlockCharactersOthersTheCodePageBytes) {
  std::string file = make_temp_dir() + "/shades.vec";
  write_file(file, "3\nramp\n0\n0.5\n1\n");
  terminal_run utf8 = shades_on_terminal(file, "C.UTF-8");
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(utf8.shown, "|   |\u2592\u2592\u2592|\u2588\u2588\u2588| ramp\n");
  terminal_run plain = shades_on_terminal(file, "C");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.shown, "|   |\xB1\xB1\xB1|\xDB\xDB\xDB| ramp\n");
}

// A label's escape sequence, C1 control and DEL would act on the terminal: there they are shown
// as in the error reports, while a pipe gets the label's bytes exactly.
TEST(TerminalShades, ControlCharactersOfLabelsAreEscapedOnATerminalOnly) {
  std::string file = make_temp_dir() + "/labels.vec";
  std::string label = "a\033]0;title\007\033[2J\xC2\x9B\x7F\xC3\xA9";
  write_file(file, "2\n" + label + "\n0\n1\n");
  terminal_run shown = shades_on_terminal(file, "C.UTF-8");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.shown,
            "|   |\u2588\u2588\u2588| a\\033]0;title\\007\\033[2J\\302\\233\\177\xC3\xA9\n");
  program_result piped = run_program(PROGRAM_PATH, {"-t", "-i", file});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "|   |\xDB\xDB\xDB| " + label + "\n");
}
