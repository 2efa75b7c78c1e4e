/*
 * The parent forks a child that asks to be traced and stops itself, then resumes it from one
 * system call stop to the next until it ends. Entry stops go to the callback. Making a call fail
 * spans two stops: fail_system_call, run inside the callback, changes the call number and stores
 * the error in error_to_give, and the loop puts that error in the result register at the following
 * stop. As that variable is shared, only one traced run may be under way at a time. On other
 * machines the functions do nothing or return false or a default result.
 */
#include "tests/support/traced_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <vector>

#if defined(__x86_64__)

namespace {

// The pointers lead into the strings themselves, so texts must outlive the result and stay
// unchanged while it is used. The null at the end is the terminator execve looks for.
std::vector<char*> pointers(std::vector<std::string>& texts) {
  std::vector<char*> result;
  for (std::string& text : texts) result.push_back(text.data());
  result.push_back(nullptr);
  return result;
}

// At a stop of the main thread for a system call: the call, and whether the system is yet to
// run it (on the way in, the result register holds -ENOSYS).
bool call_on_entry(pid_t pid, system_call* call) {
  user_regs_struct registers;
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0) return false;
  // The call number is read from orig_rax, because rax already holds the result at a stop.
  call->number = static_cast<long>(registers.orig_rax);
  // The fourth argument travels in r10, not in rcx as for an ordinary function, since the syscall
  // instruction overwrites rcx.
  unsigned long long arguments[6] = {registers.rdi, registers.rsi, registers.rdx,
                                     registers.r10, registers.r8,  registers.r9};
  for (int i = 0; i < 6; ++i) call->arguments[i] = arguments[i];
  return static_cast<long long>(registers.rax) == -ENOSYS;
}

// The error that the call now stopped at is to fail with, once the system has refused it.
int error_to_give = 0;

void give_error(pid_t pid) {
  user_regs_struct registers;
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0) return;
  // The kernel reports a failure as a negative error number: an error of 28 becomes -28 here, and
  // the program's C library turns it into a return of -1 with errno 28.
  registers.rax = static_cast<unsigned long long>(-static_cast<long long>(error_to_give));
  ptrace(PTRACE_SETREGS, pid, nullptr, &registers);
  error_to_give = 0;
}

}  // namespace

void fail_system_call(pid_t pid, int error) {
  user_regs_struct registers;
  if (ptrace(PTRACE_GETREGS, pid, nullptr, &registers) != 0) return;
  // No system call has the number -1: the system refuses it and does nothing.
  registers.orig_rax = static_cast<unsigned long long>(-1);
  // The error is kept only if the changed number was stored; otherwise the call runs as usual. It
  // must not be 0, which means that no failure is pending.
  if (ptrace(PTRACE_SETREGS, pid, nullptr, &registers) == 0) error_to_give = error;
}

program_result run_traced(const std::string& path, const program_call& call,
                          const std::function<void(pid_t, const system_call&)>& at_call) {
  std::string scratch = make_temp_dir();
  std::string out_path = scratch + "/out", err_path = scratch + "/err";
  std::vector<std::string> words{path};
  words.insert(words.end(), call.args.begin(), call.args.end());
  std::vector<std::string> env = child_environment(call.env);
  std::vector<char*> argv = pointers(words);
  std::vector<char*> envp = pointers(env);
  program_result result;
  pid_t pid = fork();
  if (pid < 0) return result;
  if (pid == 0) {
    int in = open("/dev/null", O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Failures before the program starts come back as exit codes: 126 for files or directory, 125
    // for tracing, 127 for execve.
    if (in < 0 || out < 0 || err < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    // A relative program path is looked up from this directory, because execve comes after the
    // change.
    if (!call.directory.empty() && chdir(call.directory.c_str()) != 0) _exit(126);
    // A signal ignored by the test process would stay ignored across execve.
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(number, SIG_DFL);
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(125);
    // This stop lets the parent set the tracing options before the program is loaded.
    raise(SIGSTOP);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (WIFSTOPPED(status)) {
    // TRACESYSGOOD adds 0x80 to the signal of a system call stop, which tells it from a real
    // SIGTRAP: 5 becomes 133. TRACEEXEC marks the exec stop as an event, and EXITKILL ends the
    // program if the test process dies.
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL);
    int signal_to_pass = 0;
    for (;;) {
      // A program that at_call killed can no longer be continued: its end is waited for.
      if (ptrace(PTRACE_SYSCALL, pid, nullptr, signal_to_pass) != 0) {
        waitpid(pid, &status, 0);
        break;
      }
      // Cleared before the next stop, so that a signal is delivered once only.
      signal_to_pass = 0;
      if (waitpid(pid, &status, 0) < 0 || WIFEXITED(status) || WIFSIGNALED(status)) break;
      if (!WIFSTOPPED(status)) continue;
      int stop = WSTOPSIG(status);
      if (stop == (SIGTRAP | 0x80)) {
        system_call made;
        // The stop after a call that is to fail is that call's end, whatever its registers say.
        if (error_to_give) {
          give_error(pid);
        } else if (call_on_entry(pid, &made)) {
          at_call(pid, made);
        }
      } else if (stop == SIGTRAP && status >> 16 == PTRACE_EVENT_EXEC) {
        // The stop at an exec, which is no signal of the program's.
      } else {
        // A traced program gets a signal only when its tracer passes it on, so one sent from
        // at_call takes effect at the next resume.
        signal_to_pass = stop;
      }
    }
  }
  // Death by a signal is coded as shells do it: SIGKILL, 9, gives 137.
  result.status = WIFEXITED(status)     ? WEXITSTATUS(status)
                  : WIFSIGNALED(status) ? 128 + WTERMSIG(status)
                                        : -1;
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  std::filesystem::remove_all(scratch);
  return result;
}

bool tracing_works() {
  // The trial run is made once per process and its answer kept. Counting the calls shows that
  // entry stops are recognised, which the exit status alone would not.
  static const bool works = [] {
    int calls = 0;
    program_result r =
        run_traced("/bin/true", program_call{}, [&](pid_t, const system_call&) { ++calls; });
    return r.status == 0 && calls > 0;
  }();
  return works;
}

bool names_file(pid_t pid, long descriptor, const std::string& path) {
  std::error_code error;
  std::filesystem::path link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
  std::filesystem::path target = std::filesystem::read_symlink(link, error);
  // The files are compared by identity, not by spelling, so another path to the same file matches.
  // A closed descriptor or a pipe gives false.
  return !error && std::filesystem::equivalent(target, path, error) && !error;
}

bool is_rewind_of(pid_t pid, const system_call& call, const std::string& path) {
  // The register values are tested first, so /proc is read only for a seek to the start.
  return call.number == SYS_lseek && call.arguments[1] == 0 && call.arguments[2] == SEEK_SET &&
         names_file(pid, static_cast<long>(call.arguments[0]), path);
}

bool is_rename(const system_call& call) {
  return call.number == SYS_rename || call.number == SYS_renameat || call.number == SYS_renameat2;
}

#else

void fail_system_call(pid_t, int) {}

program_result run_traced(const std::string&, const program_call&,
                          const std::function<void(pid_t, const system_call&)>&) {
  return program_result{};
}

bool tracing_works() {
  return false;
}

bool names_file(pid_t, long, const std::string&) {
  return false;
}

bool is_rewind_of(pid_t, const system_call&, const std::string&) {
  return false;
}

bool is_rename(const system_call&) {
  return false;
}

#endif
