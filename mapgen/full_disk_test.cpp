// mapgen on a file system that fills up during the run: a small tmpfs in a mount namespace of
// the test's own, so that only root can run it.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

#include "tests/support/run_program.h"

namespace {

const char* const six[] = {".log", ".map", ".dif", ".ps", ".spn", ".top"};

std::string three_hundred_vectors() {
  std::string text = "2\n";
  for (int i = 0; i < 300; ++i) {
    text += "vector" + std::to_string(i) + "\n" + std::to_string(i % 17) + "\n" +
            std::to_string(i / 17) + "\n";
  }
  return text;
}

}  // namespace

// However full the file system becomes, and at whichever file of the run, the folder holds the
// earlier run's six files whole, or the new run's: the new set when the run went well, the
// earlier set beside the run's log when it failed, the log ending with the report's message
// when the report names another file than that log.
TEST(MapgenFullDisk, EachFillingLeavesTheEarlierSetOrTheNewOne) {
  if (geteuid() != 0) GTEST_SKIP() << "a small file system of its own is mounted only as root";
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr)) {
    GTEST_SKIP() << "no mount namespace of the test's own: " << strerror(errno);
  }
  std::string input = make_temp_dir() + "/in.vec";
  write_file(input, three_hundred_vectors());
  program_call call;
  call.args = {"-q", "-i", input, "-o", "out", "-e", "0", "-m", "10"};
  call.env = {"MAPGEN_SEED=3"};
  call.directory = make_temp_dir();
  ASSERT_EQ(run_program(PROGRAM_PATH, call).status, 2);
  const std::string alone = call.directory;

  std::set<std::string> outcomes;
  for (int kilobytes = 24; kilobytes <= 96; kilobytes += 4) {
    SCOPED_TRACE(testing::Message() << kilobytes << " kB");
    std::string dir = make_temp_dir();
    std::string size = "size=" + std::to_string(kilobytes) + "k";
    ASSERT_EQ(mount("tmpfs", dir.c_str(), "tmpfs", 0, size.c_str()), 0) << strerror(errno);
    for (const char* extension : six) write_file(dir + "/out" + extension, "earlier\n");
    call.directory = dir;
    program_result r = run_program(PROGRAM_PATH, call);
    std::set<std::string> left = {"out.log", "out.map", "out.dif", "out.ps", "out.spn", "out.top"};
    if (r.status == 2) {
      outcomes.insert("new set");
      EXPECT_EQ(r.err, "");
      for (const char* extension : six) {
        EXPECT_TRUE(read_file(dir + "/out" + extension) == read_file(alone + "/out" + extension))
            << "out" << extension;
      }
    } else {
      EXPECT_EQ(r.status, 1);
      const std::string ending = ": No space left on device (the run's log: \"out.run\")\n\n";
      EXPECT_TRUE(r.err.starts_with("\nError mapgen: Write error on \"")) << r.err;
      EXPECT_TRUE(r.err.ends_with(ending)) << r.err;
      for (const char* extension : six) {
        EXPECT_EQ(read_file(dir + "/out" + extension), "earlier\n") << "out" << extension;
      }
      size_t name = r.err.find('"') + 1;
      std::string failed = r.err.substr(name, r.err.find('"', name) - name);
      outcomes.insert(failed);
      std::string log = read_file(dir + "/out.run");
      if (failed != "out.run") {
        std::string message = r.err.substr(15, r.err.find(" (the run's log") - 15);
        EXPECT_TRUE(log.ends_with("\nFailed: " + message + "\n")) << log;
      }
      left.insert("out.run");
    }
    EXPECT_EQ(names_in(dir), left);
    ASSERT_EQ(umount(dir.c_str()), 0) << strerror(errno);
  }
  // The file system filled up at the run's log, at the last of the set and at one before it.
  for (const char* outcome : {"new set", "out.run", "out.dif", "out.log"}) {
    EXPECT_EQ(outcomes.count(outcome), 1u) << outcome;
  }
}
