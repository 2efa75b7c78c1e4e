#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/support/run_program.h"

namespace {

struct terminal_run {
  int status = -1;
  std::string shown;  // what the program wrote to the terminal
};

// vecview -t with its standard output on a terminal in raw mode (no line-end translation) and
// the given locale; its standard error stream is dropped.
terminal_run run_on_terminal(const std::string& file, const char* locale) {
  terminal_run run;
  int master, slave;
  termios raw;
  cfmakeraw(&raw);
  if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    dup2(slave, STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(master);
    close(slave);
    setenv("LC_ALL", locale, 1);
    execl(PROGRAM_PATH, "vecview", "-t", "-i", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(slave);
  char buffer[4096];
  pollfd ready{master, POLLIN, 0};
  // The program's end closes the terminal's last writer: read then fails or gives 0.
  while (poll(&ready, 1, 30000) > 0) {
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got <= 0) break;
    run.shown.append(buffer, static_cast<size_t>(got));
  }
  close(master);
  int status;
  waitpid(child, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return run;
}

}  // namespace

TEST(TerminalShades, Utf8TerminalShowsBlockCharactersOthersTheCodePageBytes) {
  std::string file = make_temp_dir() + "/shades.vec";
  write_file(file, "3\nramp\n0\n0.5\n1\n");
  terminal_run utf8 = run_on_terminal(file, "C.UTF-8");
  EXPECT_EQ(utf8.status, 0);
  EXPECT_EQ(utf8.shown, "|   |\u2592\u2592\u2592|\u2588\u2588\u2588| ramp\n");
  terminal_run plain = run_on_terminal(file, "C");
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.shown, "|   |\xB1\xB1\xB1|\xDB\xDB\xDB| ramp\n");
}

// A label's escape sequence, C1 control and DEL would act on the terminal: there they are shown
// as in the error reports, while a pipe gets the label's bytes exactly.
TEST(TerminalShades, ControlCharactersOfLabelsAreEscapedOnATerminalOnly) {
  std::string file = make_temp_dir() + "/labels.vec";
  std::string label = "a\033]0;title\007\033[2J\xC2\x9B\x7F\xC3\xA9";
  write_file(file, "2\n" + label + "\n0\n1\n");
  terminal_run shown = run_on_terminal(file, "C.UTF-8");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.shown,
            "|   |\u2588\u2588\u2588| a\\033]0;title\\007\\033[2J\\302\\233\\177\xC3\xA9\n");
  program_result piped = run_program(PROGRAM_PATH, {"-t", "-i", file});
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, "|   |\xDB\xDB\xDB| " + label + "\n");
}
