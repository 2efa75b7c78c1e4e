/*
 * Starts a program with its output on a small pipe and holds it there, since a write to a full
 * pipe blocks until someone reads. start_held comes first, read_up_to brings the program to the
 * wanted point, and finish must come last to let it run out and reap it.
 */
#include "tests/support/held_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

held_run start_held(const std::string& path, const std::vector<std::string>& args,
                    const std::string& directory, const std::vector<std::string>& env) {
  std::vector<std::string> words{path};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  held_run run;
  int out[2];
  if (pipe(out) != 0) return run;
  // Done before the fork, so that the program cannot write into a larger pipe first.
  fcntl(out[0], F_SETPIPE_SZ, 4096);
  run.pid = fork();
  if (run.pid == 0) {
    dup2(out[1], STDOUT_FILENO);
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDIN_FILENO);
    dup2(null, STDERR_FILENO);
    close(out[0]);
    close(out[1]);
    // Ignored signals stay ignored across execv, and open_page in devtools.cpp makes the test
    // ignore SIGPIPE.
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
    if (chdir(directory.c_str()) != 0) _exit(126);
    // putenv keeps the pointer itself; the strings live until execv copies them.
    for (const std::string& entry : env) putenv(const_cast<char*>(entry.c_str()));
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  // Otherwise the readers would never see the end of the output.
  close(out[1]);
  run.out = out[0];
  return run;
}

bool read_up_to(const held_run& run, const std::string& text) {
  std::string seen;
  pollfd ready{run.out, POLLIN, 0};
  while (seen.size() < text.size() || seen.compare(seen.size() - text.size(), text.size(), text)) {
    // Single bytes, so that nothing after the text leaves the pipe.
    char c;
    if (poll(&ready, 1, 60000) <= 0 || read(run.out, &c, 1) != 1) return false;
    seen += c;
  }
  return true;
}

void stop_reading(held_run& run) {
  if (run.out >= 0) close(run.out);
  run.out = -1;
}

// Reading first frees a program blocked in a write, for which waitpid would wait forever. An end
// by SIGTERM (15) gives 143.
int finish(held_run& run) {
  char buffer[4096];
  if (run.out >= 0) {
    while (read(run.out, buffer, sizeof buffer) > 0) {
    }
  }
  stop_reading(run);
  int status = 0;
  waitpid(run.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

long address_space_kb(const held_run& run) {
  std::ifstream status("/proc/" + std::to_string(run.pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "VmSize:") == 0) return std::atol(line.c_str() + 7);
  }
  return -1;
}
