/*
 * Starts a program with a pseudo-terminal as its standard output and gathers what arrives at the
 * other end. The child sets up its streams, environment and folder before the exec; the parent
 * reads until the output ends, then collects the status.
 */
#include "tests/support/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

terminal_run run_on_terminal(const std::string& path, const std::vector<std::string>& args,
                             const std::vector<std::string>& env, const std::string& directory) {
  terminal_run run;
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  int master, slave;
  termios raw;
  cfmakeraw(&raw);
  // Without a terminal the result keeps status -1 and no text.
  if (openpty(&master, &slave, nullptr, &raw, nullptr) != 0) return run;
  pid_t child = fork();
  if (child == 0) {
    dup2(slave, STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    close(master);
    close(slave);
    // putenv keeps the pointer itself, and env stays in place until the exec.
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  close(slave);
  char buffer[4096];
  // Each wait lasts at most 30000 milliseconds; a longer silence ends the reading.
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
