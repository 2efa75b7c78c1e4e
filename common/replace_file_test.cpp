#include "common/replace_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "common/temporary_files.h"
#include "tests/support/ordinary_user.h"
#include "tests/support/run_program.h"

namespace {

class ReplaceFileTest : public testing::Test {
 protected:
  // The removal at exit and at the ending signals, as the programs install it.
  void SetUp() override {
    install_ending_cleanup();
    directory = make_temp_dir();
  }
  void TearDown() override { std::filesystem::remove_all(directory); }
  std::string directory;
};

bool write_all(const char* path, const std::string& text) {
  replacement r;
  if (!open_replacement(path, &r)) return false;
  fputs(text.c_str(), r.file);
  return commit_replacement(&r);
}

}  // namespace

TEST_F(ReplaceFileTest, NewFileAppearsOnlyAtTheCommit) {
  std::string path = directory + "/picture.svg";
  replacement r;
  ASSERT_TRUE(open_replacement(path.c_str(), &r));
  EXPECT_EQ(r.final_path, path);
  EXPECT_EQ(std::filesystem::path(r.temporary_path).parent_path(), directory);
  fputs("complete", r.file);
  EXPECT_FALSE(file_exists(path));
  ASSERT_TRUE(commit_replacement(&r));
  EXPECT_EQ(read_file(path), "complete");
  EXPECT_EQ(names_in(directory), std::set<std::string>{"picture.svg"});
  // A new file gets the permissions that the umask leaves.
  mode_t mask = umask(0);
  umask(mask);
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
}

TEST_F(ReplaceFileTest, ExistingFileKeepsItsContentsUntilTheCommitAndItsPermissions) {
  std::string path = directory + "/picture.png";
  write_file(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  replacement r;
  ASSERT_TRUE(open_replacement(path.c_str(), &r));
  fputs("new", r.file);
  fflush(r.file);
  EXPECT_EQ(read_file(path), "old");
  ASSERT_TRUE(commit_replacement(&r));
  EXPECT_EQ(read_file(path), "new");
  struct stat status;
  ASSERT_EQ(stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(names_in(directory), std::set<std::string>{"picture.png"});
}

TEST_F(ReplaceFileTest, AbandonLeavesTheOldFileOrNothing) {
  std::string existing = directory + "/kept", fresh = directory + "/never";
  write_file(existing, "old");
  for (const std::string& path : {existing, fresh}) {
    replacement r;
    ASSERT_TRUE(open_replacement(path.c_str(), &r));
    fputs("half", r.file);
    errno = ENOSPC;
    abandon_replacement(&r);
    EXPECT_EQ(errno, ENOSPC) << "the reason of the failure survives the clean-up";
  }
  EXPECT_EQ(read_file(existing), "old");
  EXPECT_EQ(names_in(directory), std::set<std::string>{"kept"});
}

TEST_F(ReplaceFileTest, SymlinkIsFollowedAndStaysALink) {
  std::filesystem::create_directory(directory + "/target");
  std::string target = directory + "/target/picture.svg";
  write_file(target, "old");
  std::filesystem::create_symlink("target/picture.svg", directory + "/link.svg");
  std::filesystem::create_symlink(directory + "/link.svg", directory + "/link2.svg");
  std::filesystem::create_symlink("target/new.svg", directory + "/dangling.svg");
  replacement r;
  ASSERT_TRUE(open_replacement((directory + "/link2.svg").c_str(), &r));
  EXPECT_EQ(r.final_path, target);
  EXPECT_EQ(std::filesystem::path(r.temporary_path).parent_path(), directory + "/target");
  fputs("new", r.file);
  ASSERT_TRUE(commit_replacement(&r));
  EXPECT_TRUE(std::filesystem::is_symlink(directory + "/link.svg"));
  EXPECT_TRUE(std::filesystem::is_symlink(directory + "/link2.svg"));
  EXPECT_EQ(read_file(target), "new");
  ASSERT_TRUE(write_all((directory + "/dangling.svg").c_str(), "created"));
  EXPECT_TRUE(std::filesystem::is_symlink(directory + "/dangling.svg"));
  EXPECT_EQ(read_file(directory + "/target/new.svg"), "created");
  EXPECT_EQ(names_in(directory + "/target"), (std::set<std::string>{"new.svg", "picture.svg"}));
}

TEST_F(ReplaceFileTest, DeviceIsWrittenInPlace) {
  replacement r;
  ASSERT_TRUE(open_replacement("/dev/null", &r));
  EXPECT_EQ(r.temporary_path, "");
  fputs("gone", r.file);
  EXPECT_TRUE(commit_replacement(&r));
  std::filesystem::create_symlink("/dev/full", directory + "/full");
  ASSERT_TRUE(open_replacement((directory + "/full").c_str(), &r));
  EXPECT_EQ(r.final_path, "/dev/full");
  EXPECT_EQ(r.temporary_path, "");
  fputs("lost", r.file);
  errno = 0;
  EXPECT_FALSE(commit_replacement(&r));
  EXPECT_EQ(errno, ENOSPC);
  EXPECT_EQ(names_in(directory), std::set<std::string>{"full"});
}

TEST_F(ReplaceFileTest, NamesThatCannotBeWrittenAreRefusedWithTheirReason) {
  std::filesystem::create_symlink("loop", directory + "/loop");
  struct {
    std::string path;
    int reason;
  } cases[] = {
      {directory + "/no/such/folder/p.svg", ENOENT},
      {directory, EISDIR},
      {directory + "/loop", ELOOP},
      {"", ENOENT},
  };
  for (const auto& c : cases) {
    replacement r;
    errno = 0;
    EXPECT_FALSE(open_replacement(c.path.c_str(), &r)) << c.path;
    EXPECT_EQ(errno, c.reason) << c.path << ": " << strerror(errno);
  }
  EXPECT_EQ(names_in(directory), std::set<std::string>{"loop"});
}

// Writes far more than a file size limit of 4 bytes allows, as a full disk would stop it; the
// exit code tells what happened: 0 for the failure reported with EFBIG.
int write_past_size_limit(const std::string& path) {
  signal(SIGXFSZ, SIG_IGN);
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = 4;
  setrlimit(RLIMIT_FSIZE, &limit);
  replacement r;
  if (!open_replacement(path.c_str(), &r)) return 2;
  fputs(std::string(100000, 'x').c_str(), r.file);
  if (commit_replacement(&r)) return 3;
  return errno == EFBIG ? 0 : 4;
}

// The limit stays inside the child process of the death test.
TEST_F(ReplaceFileTest, FailedWriteRemovesTheTemporaryFile) {
  std::string path = directory + "/picture.svg";
  write_file(path, "old");
  EXPECT_EXIT(exit(write_past_size_limit(path)), testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(path), "old");
  EXPECT_EQ(names_in(directory), std::set<std::string>{"picture.svg"});
}

// An error report ends the program through exit while a file is half written.
int exit_while_writing(const std::string& path) {
  replacement r;
  if (!open_replacement(path.c_str(), &r)) return 2;
  fputs("half", r.file);
  exit(1);
}

TEST_F(ReplaceFileTest, ExitRemovesTheTemporaryFilesOfItsOwnProcess) {
  std::string path = directory + "/map.ps";
  write_file(path, "old");
  replacement parents;
  ASSERT_TRUE(open_replacement((directory + "/parents.ps").c_str(), &parents));
  EXPECT_EXIT(exit_while_writing(path), testing::ExitedWithCode(1), "");
  EXPECT_EQ(read_file(path), "old");
  // The forked child ended, and with it only its own temporary file went.
  EXPECT_EQ(names_in(directory).size(), 2u);
  abandon_replacement(&parents);
  EXPECT_EQ(names_in(directory), std::set<std::string>{"map.ps"});
}

namespace {

struct file_state {
  std::string contents;
  mode_t mode;
};

file_state state_of(const std::string& path) {
  struct stat status {};
  stat(path.c_str(), &status);
  return {read_file(path), status.st_mode & 07777};
}

// In the child of a death test, as the ordinary user in directory: 0 when open_replacement of
// name gave the outcome expected (refused with EACCES, or written and committed).
int replace_as_ordinary_user(const std::string& directory, const char* name, bool refused) {
  if (chdir(directory.c_str()) != 0 || !become_ordinary_user()) return 2;
  replacement r;
  errno = 0;
  bool opened = open_replacement(name, &r);
  if (refused) return !opened && errno == EACCES ? 0 : 3;
  if (!opened) return 4;
  fputs("new", r.file);
  return commit_replacement(&r) ? 0 : 5;
}

}  // namespace

TEST_F(ReplaceFileTest, FileTheUserMayNotWriteIsRefusedAndLeftAsItIs) {
  if (!ordinary_user_works()) GTEST_SKIP() << "the system refuses the change to user 65534";
  struct {
    const char* name;
    mode_t mode;
    bool refused;
  } cases[] = {
      {"protected.map", 0444, true},
      {"read-only.png", 0400, true},
      {"writable.svg", 0644, false},
  };
  for (const auto& c : cases) {
    write_file(directory + "/" + c.name, "old");
    ASSERT_EQ(chmod((directory + "/" + c.name).c_str(), c.mode), 0);
  }
  // The folder is the user's own, so that only a file's mode can stand in the way.
  give_to_ordinary_user(directory);
  for (const auto& c : cases) {
    EXPECT_EXIT(exit(replace_as_ordinary_user(directory, c.name, c.refused)),
                testing::ExitedWithCode(0), "")
        << c.name;
    file_state after = state_of(directory + "/" + c.name);
    EXPECT_EQ(after.contents, c.refused ? "old" : "new") << c.name;
    EXPECT_EQ(after.mode, c.mode) << c.name;
  }
  EXPECT_EQ(names_in(directory),
            (std::set<std::string>{"protected.map", "read-only.png", "writable.svg"}));
}

TEST_F(ReplaceFileTest, RootReplacesAProtectedFileAndItStaysProtected) {
  if (geteuid() != 0) GTEST_SKIP() << "runs as root only";
  std::string path = directory + "/protected.map";
  write_file(path, "old");
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  ASSERT_TRUE(write_all(path.c_str(), "new"));
  file_state after = state_of(path);
  EXPECT_EQ(after.contents, "new");
  EXPECT_EQ(after.mode, 0444u);
}

namespace {

// Opens more replacements than one chunk of notes holds, half of them over older files, and
// ends by the signal in the middle of the writing.
void signal_while_writing(const std::string& directory, int number) {
  std::vector<replacement> open(20);
  for (size_t i = 0; i < open.size(); ++i) {
    std::string path = directory + "/file" + std::to_string(i);
    if (!open_replacement(path.c_str(), &open[i])) exit(2);
    fputs("half", open[i].file);
    fflush(open[i].file);
  }
  raise(number);
  exit(3);
}

}  // namespace

TEST_F(ReplaceFileTest, SignalRemovesEveryTemporaryFileAndEndsTheProcessAsTheSignalWould) {
  std::set<std::string> older;
  for (int i = 0; i < 20; i += 2) {
    write_file(directory + "/file" + std::to_string(i), "old");
    older.insert("file" + std::to_string(i));
  }
  for (int number : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
    EXPECT_EXIT(signal_while_writing(directory, number), testing::KilledBySignal(number), "")
        << strsignal(number);
    EXPECT_EQ(names_in(directory), older) << strsignal(number);
  }
  EXPECT_EQ(read_file(directory + "/file0"), "old");
}

// A signal that the process ignores, as under nohup, stays ignored while files are written.
TEST_F(ReplaceFileTest, IgnoredSignalStaysIgnored) {
  std::string path = directory + "/map.ps";
  EXPECT_EXIT(
      {
        signal(SIGHUP, SIG_IGN);
        replacement r;
        if (!open_replacement(path.c_str(), &r)) exit(2);
        raise(SIGHUP);
        fputs("whole", r.file);
        exit(commit_replacement(&r) ? 0 : 3);
      },
      testing::ExitedWithCode(0), "");
  EXPECT_EQ(read_file(path), "whole");
}

namespace {

struct held_case {
  const char* what;
  int number;
  const char* name;
  bool nested;       // the signal comes in an inner scope, which ends before the outer one
  bool on_a_thread;  // the signal goes to another thread than the one that holds
  bool line;         // an ending line is set
};

// In a process of its own: the case's signal while the signals are held, then the steps that
// must still be done: the "after" file written, then the end of the hold.
void signal_while_held(const std::string& directory, const held_case& c) {
  int log = open((directory + "/run.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  set_ending_line(c.line ? log : -1, "Failed: ended by ");
  replacement r;
  if (!open_replacement((directory + "/file").c_str(), &r)) exit(2);
  {
    ending_signals_held outer;
    {
      std::optional<ending_signals_held> inner;
      if (c.nested) inner.emplace();
      if (c.on_a_thread) {
        std::thread([&] { raise(c.number); }).join();
      } else {
        raise(c.number);
      }
    }
    write_file(directory + "/after", "done");
    fputs("whole", r.file);
    if (!commit_replacement(&r)) exit(3);
  }
  exit(4);
}

}  // namespace

// A signal that comes while the signals are held, on any thread, ends the process when the
// outermost hold ends, with the ending line when one is set; the steps of the hold are done.
TEST_F(ReplaceFileTest, SignalWhileHeldEndsTheProcessWhenTheHoldEnds) {
  const held_case cases[] = {
      {"with the line", SIGINT, "SIGINT", false, false, true},
      {"in a nested hold", SIGTERM, "SIGTERM", true, false, true},
      {"on another thread", SIGHUP, "SIGHUP", false, true, true},
      {"without a line", SIGPIPE, "SIGPIPE", true, true, false},
  };
  for (const held_case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.what);
    EXPECT_EXIT(signal_while_held(directory, c), testing::KilledBySignal(c.number), "");
    EXPECT_EQ(read_file(directory + "/after"), "done");
    EXPECT_EQ(read_file(directory + "/file"), "whole");
    EXPECT_EQ(read_file(directory + "/run.log"),
              c.line ? std::string("Failed: ended by ") + c.name + "\n" : "");
    std::filesystem::remove(directory + "/after");
  }
}

// Without a hold the signal ends the process at once, the ending line first.
TEST_F(ReplaceFileTest, EndingLineComesBeforeTheEnd) {
  std::string log_path = directory + "/run.log";
  EXPECT_EXIT(
      {
        int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (write(log, "epoch: 1\n", 9) != 9) exit(2);
        set_ending_line(log, "Failed: ended by ");
        raise(SIGTERM);
        exit(3);
      },
      testing::KilledBySignal(SIGTERM), "");
  EXPECT_EQ(read_file(log_path), "epoch: 1\nFailed: ended by SIGTERM\n");
}

namespace {

// The number of a process that has ended.
pid_t ended_process() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

}  // namespace

// Only a leftover whose process is gone and whose lock no process holds is removed, and only
// one of the name being replaced; a link of such a name is never followed.
TEST_F(ReplaceFileTest, LeftoverOfAnEndedProcessIsRemovedByTheNextReplacement) {
  std::string dead = std::to_string(ended_process());
  std::string alive = std::to_string(getpid());
  write_file(directory + "/target", "not ours");
  enum { plain, locked, link };
  struct {
    std::string name;
    int kind;
    bool removed;
  } cases[] = {
      {".map.ps.tmp" + dead + "-0", plain, true},
      {".map.ps.tmp" + dead + "-12", plain, true},
      {".map.ps.tmp" + alive + "-0", plain, false},
      {".map.ps.tmp" + dead + "-1", locked, false},
      {".map.ps.tmp" + dead + "-2", link, false},
      {".other.ps.tmp" + dead + "-0", plain, false},
      {".map.ps.tmp" + dead + "-0.bak", plain, false},
      {".map.ps.tmp" + dead, plain, false},
  };
  std::vector<int> held;
  std::set<std::string> kept = {"map.ps", "target"};
  for (const auto& c : cases) {
    std::string path = directory + "/" + c.name;
    if (c.kind == link) {
      std::filesystem::create_symlink("target", path);
    } else {
      write_file(path, "left");
    }
    if (c.kind == locked) {
      held.push_back(open(path.c_str(), O_RDONLY));
      ASSERT_EQ(flock(held.back(), LOCK_EX), 0);
    }
    if (!c.removed) kept.insert(c.name);
  }
  ASSERT_TRUE(write_all((directory + "/map.ps").c_str(), "new"));
  EXPECT_EQ(names_in(directory), kept);
  EXPECT_EQ(read_file(directory + "/target"), "not ours");
  for (int descriptor : held) close(descriptor);
}

// A process of another user is alive though this one may not signal it (EPERM): its temporary
// file stays. Process 1 is the system's own, and alive for as long as the system runs.
TEST_F(ReplaceFileTest, LeftoverOfAnotherUsersLiveProcessStays) {
  if (!ordinary_user_works()) GTEST_SKIP() << "the system refuses the change to user 65534";
  give_to_ordinary_user(directory);
  const std::string others = ".map.ps.tmp1-0";
  write_file(directory + "/" + others, "left");
  EXPECT_EXIT(exit(replace_as_ordinary_user(directory, "map.ps", false)),
              testing::ExitedWithCode(0), "");
  EXPECT_EQ(names_in(directory), (std::set<std::string>{"map.ps", others}));
  EXPECT_EQ(read_file(directory + "/" + others), "left");
}

// The temporary name of a name of 255 bytes, the most a file name may have, stays within that
// limit, also where it is cut inside a character of several bytes.
TEST_F(ReplaceFileTest, NameOfTheLongestLengthIsWrittenAndCommitted) {
  std::string accents;
  for (int i = 0; i < 127; ++i) accents += "\xC3\xA9";
  for (const std::string& name : {std::string(255, 'n'), accents + "x"}) {
    ASSERT_EQ(name.size(), 255u);
    std::string path = directory + "/" + name;
    replacement r;
    ASSERT_TRUE(open_replacement(path.c_str(), &r)) << strerror(errno);
    EXPECT_LE(std::filesystem::path(r.temporary_path).filename().string().size(), 255u);
    fputs("long", r.file);
    ASSERT_TRUE(commit_replacement(&r)) << strerror(errno);
    EXPECT_EQ(read_file(path), "long");
    std::filesystem::remove(path);
  }
  EXPECT_EQ(names_in(directory), std::set<std::string>{});
}
