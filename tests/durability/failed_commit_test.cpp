// A step of mapgen's commit that the system refuses (the sync or the close of the last file, a
// rename, the sync of the folder), as a failing disk would: before the record of the renames
// the earlier set stays whole; after it, the next opener finishes the new set.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <map>
#include <string>

#include "tests/support/run_program.h"
#include "tests/support/traced_run.h"

namespace {

const char vectors[] = "2\na\n1\n2\nb\n3\n4\nc\n0\n9\nd\n7\n7\n";
const char* const six[] = {".log", ".map", ".dif", ".ps", ".spn", ".top"};

program_call mapgen_call(const std::string& dir) {
  program_call call;
  call.args = {"-q", "-i", "in.vec", "-o", "out", "-e", "3", "-m", "5"};
  call.env = {"MAPGEN_SEED=3"};
  call.directory = dir;
  return call;
}

std::map<std::string, std::string> set_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const char* extension : six) files[extension] = read_file(dir + "/out" + extension);
  return files;
}

// The name that the program's descriptor stands for.
std::string path_of(pid_t pid, unsigned long long descriptor) {
  std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(descriptor);
  char target[PATH_MAX];
  ssize_t length = readlink(link.c_str(), target, sizeof target);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

bool on_log_temporary(pid_t pid, const system_call& call) {
  return path_of(pid, call.arguments[0]).find("/.out.log.tmp") != std::string::npos;
}

}  // namespace

TEST(FailedCommit, EarlierSetStaysOrTheNextOpenerFinishesTheNewOne) {
  if (!tracing_works()) GTEST_SKIP() << "the system refuses to trace a program, or is not x86-64";
  std::string lone = make_temp_dir();
  write_file(lone + "/in.vec", vectors);
  ASSERT_EQ(run_program(MAPGEN_PATH, mapgen_call(lone)).status, 0);
  const std::string report_end = ": Input/output error (the run's log: \"out.run\")\n\n";
  struct {
    const char* what;
    std::function<bool(pid_t, const system_call&, int&)> fails;  // the count is the case's own
    std::string failed;                                          // the file the report names
    bool committed;  // the record was written: the new set is finished by the next opener
  } cases[] = {
      {"the sync of the last file's data",
       [](pid_t pid, const system_call& call, int&) {
         return call.number == SYS_fdatasync && on_log_temporary(pid, call);
       },
       "out.log", false},
      {"the close of the last file",
       [](pid_t pid, const system_call& call, int&) {
         return call.number == SYS_close && on_log_temporary(pid, call);
       },
       "out.log", false},
      {"the third rename of the set, after the record's own",
       [](pid_t, const system_call& call, int& seen) { return is_rename(call) && ++seen == 4; },
       "out.ps", true},
      {"the sync of the folder after the renames",
       [](pid_t, const system_call& call, int& seen) {
         return call.number == SYS_fsync && ++seen == 2;
       },
       "out.log", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string dir = make_temp_dir();
    write_file(dir + "/in.vec", vectors);
    for (const char* extension : six) write_file(dir + "/out" + extension, "earlier\n");
    const std::map<std::string, std::string> earlier = set_in(dir);
    int seen = 0;
    program_result r =
        run_traced(MAPGEN_PATH, mapgen_call(dir), [&](pid_t pid, const system_call& made) {
          if (c.fails(pid, made, seen)) fail_system_call(pid, EIO);
        });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "\nError mapgen: Write error on \"" + c.failed + "\"" + report_end);
    EXPECT_EQ(file_exists(dir + "/.out.renames"), c.committed);
    if (!c.committed) {
      EXPECT_EQ(set_in(dir), earlier);
      continue;
    }
    program_call view;
    view.args = {"out"};
    view.env = {"BGI_PNG=picture.png"};
    view.directory = dir;
    program_result drawn = run_program(MAPVIEW_PATH, view);
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(set_in(dir), set_in(lone));
    EXPECT_FALSE(file_exists(dir + "/.out.renames"));
  }
}
