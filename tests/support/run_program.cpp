/*
 * Runs programs as child processes with pipes on their standard streams, and handles the files and
 * folders around such runs. The words and the environment are built before the fork; the parent
 * then sends the input, gathers both outputs under one deadline and collects the exit status last.
 * Temporary folders gather in one static list, which is worked off when the process ends.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/ordinary_user.h"

extern char** environ;

std::vector<std::string> child_environment(const std::vector<std::string>& changes) {
  std::vector<std::string> result;
  for (char** p = environ; *p; ++p) result.emplace_back(*p);
  // Changes apply in order and the last one wins: "BGI_PNG=a" followed by "-BGI_PNG" leaves the
  // variable unset, which lets a caller append to an earlier list.
  for (const std::string& change : changes) {
    bool removal = change[0] == '-';
    std::string name = removal ? change.substr(1) : change.substr(0, change.find('='));
    std::erase_if(result, [&](const std::string& e) {
      // The "=" is part of the comparison, so that a change of TMP leaves TMPDIR alone.
      return e.compare(0, name.size() + 1, name + "=") == 0;
    });
    if (!removal) result.push_back(change);
  }
  return result;
}

// The pointers lead into texts, which must outlive them unchanged; the null at the end is what the
// exec functions stop at.
static std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& t : texts) result.push_back(t.data());
  result.push_back(nullptr);
  return result;
}

program_result run_program(const std::string& path, const program_call& call) {
  std::vector<std::string> words{call.argv0.empty() ? path : call.argv0};
  words.insert(words.end(), call.args.begin(), call.args.end());
  std::vector<std::string> env = child_environment(call.env);
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(env);

  int in[2], out[2], err[2];
  if (pipe(in) || pipe(out) || pipe(err)) throw std::runtime_error("pipe failed");
  pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    // The child must not keep in[1]: while it held a writing end of its own input, it would never
    // read the end of it.
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
    if (!call.directory.empty() && chdir(call.directory.c_str()) != 0) _exit(126);
    if (call.ordinary_user) {
      // Opened before the change of user, so that the folders above it need not be open to
      // that user.
      int program = open(path.c_str(), O_PATH | O_CLOEXEC);
      // Status 126 means that the preparation failed, 127 that the program could not be started.
      if (program < 0 || !become_ordinary_user()) _exit(126);
      fexecve(program, argv.data(), envp.data());
      _exit(127);
    }
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  // With the parent's copies of the writing ends open, the reads below would never meet the end of
  // the output.
  close(out[1]);
  close(err[1]);
  // A program may end without reading its input; the write then fails instead of killing the test
  // process. The setting outlasts this call.
  signal(SIGPIPE, SIG_IGN);
  if (!call.input.empty()) {
    ssize_t ignored = write(in[1], call.input.data(), call.input.size());
    (void)ignored;
  }
  close(in[1]);

  program_result result;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(call.timeout_seconds);
  // Both pipes are watched together, since a program that fills one while the parent waits on the
  // other would stall.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open_count = 2;
  while (open_count > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // The time left is computed anew each round, so steady output does not extend the limit.
    if (left.count() <= 0) {
      result.timed_out = true;
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[65536];
      ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[i]->append(chunk, static_cast<size_t>(got));
      } else {
        close(fds[i].fd);
        // poll skips negative descriptors, so the other stream can go on alone.
        fds[i].fd = -1;
        --open_count;
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A program killed at the deadline by SIGKILL, signal 9, gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

program_result run_program(const std::string& path, const std::vector<std::string>& args) {
  program_call call;
  call.args = args;
  return run_program(path, call);
}

std::string read_file(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  // A file that cannot be opened reads as "", the same as an empty one.
  std::stringstream contents;
  contents << stream.rdbuf();
  return contents.str();
}

void write_file(const std::string& path, const std::string& contents) {
  std::ofstream stream(path, std::ios::binary);
  stream << contents;
}

bool file_exists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0;
}

namespace {

// The folders that make_temp_dir made, removed at the end of the process that made them; the
// child of a death test, a copy of that process, leaves them to it.
struct temp_dirs {
  pid_t owner = getpid();
  std::vector<std::string> paths;
  ~temp_dirs() {
    if (getpid() != owner) return;
    for (const std::string& path : paths) {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  }
};

}  // namespace

std::string make_temp_dir() {
  // Built at the first call, so the process that makes that call becomes the owner.
  static temp_dirs made;
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vectools-XXXXXX";
  // mkdtemp replaces the X's in place; pattern then holds the real name.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  made.paths.push_back(pattern);
  return pattern;
}

std::set<std::string> names_in(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::string render_postscript(const std::string& path) {
  program_call call;
  call.args = {"-dSAFER", "-dBATCH", "-dNOPAUSE", "-q", "-sDEVICE=nullpage", path};
  program_result result = run_program("/usr/bin/gs", call);
  std::string messages = result.out + result.err;
  // The text is searched too, so an error reported with status 0 still counts.
  if (result.status == 0 && messages.find("Error") == std::string::npos) return "";
  return "gs status " + std::to_string(result.status) + ": " + messages;
}
