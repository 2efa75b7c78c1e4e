#include "common/replace_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/run_program.h"

namespace {

class ReplaceFileTest : public testing::Test {
 protected:
  void SetUp() override { directory = make_temp_dir(); }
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
