#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "bgi/back_ends.h"
#include "tests/support/picture.h"
#include "tests/support/run_program.h"
#include "vecview/window_capture.h"

namespace {

// A virtual X display of its own on a free display number, stopped when the test ends, also
// when it fails.
class virtual_display {
 public:
  virtual_display() {
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0) return;
    server = fork();
    if (server == 0) {
      close(pipe_ends[0]);
      int null = open("/dev/null", O_RDWR);
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      std::string fd = std::to_string(pipe_ends[1]);
      // -displayfd: the server picks a free display number and writes it there. -noreset: else
      // the server starts anew each time its last client leaves, as between two programs, and
      // refuses or drops the clients that come meanwhile.
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen",
             "0", "1280x1024x24", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_ends[1]);
    std::string number;
    pollfd ready{pipe_ends[0], POLLIN, 0};
    char c;
    while (poll(&ready, 1, 30000) > 0 && read(pipe_ends[0], &c, 1) == 1 && c != '\n') {
      number += c;
    }
    close(pipe_ends[0]);
    if (!number.empty()) name = ":" + number;
  }
  ~virtual_display() {
    if (server <= 0) return;
    kill(server, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(server, nullptr, WNOHANG) == server) return;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(server, SIGKILL);
    waitpid(server, nullptr, 0);
  }
  std::string name;  // ":N", or empty when the server did not start
  pid_t server = -1;
};

// vecview in screen mode on the display, its output streams into files.
pid_t start_vecview(const std::string& display, const std::string& adapter,
                    const std::string& directory) {
  pid_t child = fork();
  if (child == 0) {
    int out = open((directory + "/out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open((directory + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    setenv("DISPLAY", display.c_str(), 1);
    setenv("BGI_ADAPTER", adapter.c_str(), 1);
    unsetenv("BGI_PNG");
    unsetenv("WAYLAND_DISPLAY");
    std::string file = std::string(TEST_DATA_DIR) + "/animals.vec";
    execl(PROGRAM_PATH, "vecview", "-i", file.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  return child;
}

// The exit status once the program has ended, or -1 when it still runs after the given time.
int status_within(pid_t child, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  do {
    int status;
    if (waitpid(child, &status, WNOHANG) == child) {
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  } while (std::chrono::steady_clock::now() < end);
  return -1;
}

program_result xdotool(const std::string& display, const std::vector<std::string>& args) {
  program_call call;
  call.args = args;
  call.env = {"DISPLAY=" + display};
  call.timeout_seconds = 30;
  return run_program("/usr/bin/xdotool", call);
}

}  // namespace

TEST(Window, ShowsThePictureScaledAtFourToThreeUntilAKeyOrTheCloseButton) {
  virtual_display display;
  ASSERT_FALSE(display.name.empty()) << "Xvfb did not start (scripts/setup installs it)";
  std::string directory = make_temp_dir();
  for (const char* adapter : {"vga", "ega"}) {
    pid_t vecview = start_vecview(display.name, adapter, directory);
    unsigned long shown = shown_window(display.name, "VECVIEW", 30);
    if (!shown) {
      kill(vecview, SIGKILL);
      waitpid(vecview, nullptr, 0);
    }
    ASSERT_NE(shown, 0ul) << adapter << ": no window";
    std::string window = std::to_string(shown);
    // The 1280 by 1024 desktop takes the 4:3 picture twice enlarged.
    program_result geometry = xdotool(display.name, {"getwindowgeometry", window});
    EXPECT_NE(geometry.out.find("Geometry: 1280x960"), std::string::npos)
        << adapter << ": " << geometry.out;
    if (std::string(adapter) == "vga") {
      // The window shows the picture that BGI_PNG writes, each pixel as a square of four.
      program_call png;
      png.args = {"-i", std::string(TEST_DATA_DIR) + "/animals.vec"};
      png.env = {"BGI_PNG=" + directory + "/animals.png", "-BGI_ADAPTER"};
      ASSERT_EQ(run_program(PROGRAM_PATH, png).status, 0);
      picture expected = read_png(directory + "/animals.png");
      long differing = -1;
      for (int attempt = 0; attempt < 100 && differing != 0; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        differing = window_differences(display.name, shown, expected);
      }
      EXPECT_EQ(differing, 0) << "pixels of the window that differ from the picture";
    }
    EXPECT_EQ(xdotool(display.name, {"windowfocus", "--sync", window}).status, 0)
        << adapter << ": the window did not take the focus";
    xdotool(display.name, {"key", "shift", "ctrl", "alt"});
    EXPECT_EQ(status_within(vecview, std::chrono::milliseconds(500)), -1)
        << adapter << ": a modifier ended the wait";
    // The key ends the wait on the VGA screen, the close button on the EGA one.
    if (std::string(adapter) == "vga") {
      xdotool(display.name, {"key", "space"});
    } else {
      EXPECT_TRUE(press_close_button(display.name, shown));
    }
    int status = status_within(vecview, std::chrono::seconds(30));
    if (status == -1) {
      kill(vecview, SIGKILL);
      waitpid(vecview, nullptr, 0);
    }
    EXPECT_EQ(status, 0) << adapter;
    EXPECT_EQ(read_file(directory + "/out"), "") << adapter;
    EXPECT_EQ(read_file(directory + "/err"), "Scaling: [0.000000, 1.000000] -> [0, 1]\n")
        << adapter;
  }
}

// A key or the close button ends SDL's wait for events with a message of SDL's own to the window,
// which the server may read only after the window is destroyed; its BadWindow answer must end
// nothing, neither while the window is open nor once SDL has stopped, as the window closes.
TEST(Window, AMessageThatFindsItsWindowGoneEndsNothing) {
  virtual_display display;
  ASSERT_FALSE(display.name.empty()) << "Xvfb did not start (scripts/setup installs it)";
  EXPECT_EXIT(
      {
        setenv("DISPLAY", display.name.c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        std::string reason;
        if (!open_window(640, 480, &reason)) _exit(2);
        if (!message_to_gone_window(display.name)) _exit(3);
        close_window();
        if (!message_to_gone_window(display.name)) _exit(3);
        _exit(0);
      },
      testing::ExitedWithCode(0), "");
}
