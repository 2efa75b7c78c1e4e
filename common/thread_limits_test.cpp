/*
 * Writes small trees of control group files under a temporary root and checks the processor count
 * read from each, then checks which texts the thread setting accepts. The last test works on the
 * running process: it narrows the affinity, sets VECTOR_TOOLS_THREADS to one value after another
 * and compares the size of the team with the limit worked out from affinity and quota. It puts the
 * affinity back and removes the variable at its end.
 */
#include "common/thread_limits.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "common/worker_team.h"
#include "tests/support/processors.h"
#include "tests/support/report.h"

namespace fs = std::filesystem;

// A file system of a process's control groups: /proc/self/cgroup and the groups' files.
struct cgroup_case {
  const char* name;
  const char* membership;                                  // /proc/self/cgroup
  std::vector<std::pair<const char*, const char*>> files;  // under /sys/fs/cgroup
  // The result expected of quota_processors, where 0 means that no quota was found.
  int processors;
};

// The quotient is cut to whole processors and raised to at least 1: 150000 / 100000 gives 1, and
// 50000 / 100000 gives 0, hence 1. A quota of -1 counts as none, so the hybrid case takes its 4
// from unified alone. The memory group's 50000 / 50000 would give 1 if its line were not passed
// over, and the 5 comes from 250000 / 50000.
static const cgroup_case cgroup_cases[] = {
    {"v2 without a quota", "0::/job\n", {{"job/cpu.max", "max 100000\n"}}, 0},
    {"v2, two processors", "0::/job\n", {{"job/cpu.max", "200000 100000\n"}}, 2},
    {"v2, one and a half: whole processors only",
     "0::/job\n",
     {{"job/cpu.max", "150000 100000\n"}},
     1},
    {"v2, half a processor: still one", "0::/job\n", {{"job/cpu.max", "50000 100000\n"}}, 1},
    {"v2, a parent's quota is tighter",
     "0::/slice/job\n",
     {{"slice/cpu.max", "300000 100000\n"}, {"slice/job/cpu.max", "800000 100000\n"}},
     3},
    {"v2 in a hybrid layout, under unified",
     "1:cpu:/\n0::/job\n",
     {{"cpu/cpu.cfs_quota_us", "-1\n"},
      {"cpu/cpu.cfs_period_us", "100000\n"},
      {"unified/job/cpu.max", "400000 100000\n"}},
     4},
    {"v1 without a quota",
     "3:cpu,cpuacct:/job\n",
     {{"cpu,cpuacct/job/cpu.cfs_quota_us", "-1\n"},
      {"cpu,cpuacct/job/cpu.cfs_period_us", "100000\n"}},
     0},
    {"v1, five processors",
     "5:memory:/other\n3:cpu,cpuacct:/job\n",
     {{"cpu,cpuacct/job/cpu.cfs_quota_us", "250000\n"},
      {"cpu,cpuacct/job/cpu.cfs_period_us", "50000\n"},
      {"memory/other/cpu.cfs_quota_us", "50000\n"},
      {"memory/other/cpu.cfs_period_us", "50000\n"}},
     5},
    {"v1 controllers mounted apart",
     "3:cpuacct,cpu:/job\n",
     {{"cpu/job/cpu.cfs_quota_us", "600000\n"}, {"cpu/job/cpu.cfs_period_us", "100000\n"}},
     6},
    {"no group files at all", "0::/gone\n", {}, 0},
};

TEST(ThreadLimits, ProcessorQuotaOfTheControlGroups) {
  fs::path root = fs::path(testing::TempDir()) / "thread_limits_root";
  for (const cgroup_case& c : cgroup_cases) {
    SCOPED_TRACE(c.name);
    // A file left by an earlier case could be read by a later one: the job/cpu.max of half a
    // processor would turn the hybrid case's 4 into 1.
    fs::remove_all(root);
    fs::create_directories(root / "proc/self");
    // The unnamed stream closes at the end of the statement, so the text is on file before
    // quota_processors opens it.
    std::ofstream(root / "proc/self/cgroup") << c.membership;
    for (const auto& [name, text] : c.files) {
      fs::path file = root / "sys/fs/cgroup" / name;
      fs::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
    EXPECT_EQ(quota_processors(root.string()), c.processors);
  }
  fs::remove_all(root);
}

TEST(ThreadLimits, TheSettingIsAWholeNumberFromOneTo1024) {
  EXPECT_EQ(threads_setting(nullptr), 0);
  // Leading zeros do not make the number octal: "0008" is 8.
  const std::pair<const char*, int> good[] = {{"1", 1}, {"16", 16}, {"0008", 8}, {"1024", 1024}};
  for (const auto& [text, threads] : good) EXPECT_EQ(threads_setting(text), threads) << text;
  // Signs, blanks and points are refused because each character must be a digit. The twenty nines
  // do not overflow: the running value is held at 1025, which is over the limit.
  for (const char* bad :
       {"", "0", "1025", "-2", "+3", "4x", " 4", "4 ", "2.5", "99999999999999999999"}) {
    EXPECT_EQ(report_of([&] { threads_setting(bad); }),
              std::string("\nError ") + program_name + ": VECTOR_TOOLS_THREADS is \"" + bad +
                  "\": it takes a whole number from 1 to 1024\n\n")
        << bad;
  }
}

// The setting limits the team below the processors, never above them; it is checked even where
// no team is worth starting.
TEST(ThreadLimits, TeamThreadsFollowTheSettingAndTheProcessors) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t two = first_processors(saved, 2);
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  int processors = affinity_processors();
  EXPECT_EQ(processors, CPU_COUNT(&two));
  // The machine that runs the test may have a quota of its own, so the expected limit takes it in;
  // 0 leaves the processors as they are.
  int quota = quota_processors("");
  int limit = quota == 0 ? processors : std::min(processors, quota);
  EXPECT_EQ(team_threads(true), limit);
  setenv("VECTOR_TOOLS_THREADS", "1", 1);
  EXPECT_EQ(team_threads(true), 1);
  // 64 is above the processors left to the thread, so the limit stays what it was without a
  // setting.
  setenv("VECTOR_TOOLS_THREADS", "64", 1);
  EXPECT_EQ(team_threads(true), limit);
  EXPECT_EQ(team_threads(false), 1);
  setenv("VECTOR_TOOLS_THREADS", "many", 1);
  EXPECT_NE(report_of([] { team_threads(false); }), "");
  unsetenv("VECTOR_TOOLS_THREADS");
  // The affinity would otherwise stay narrowed for the tests that run after this one in the same
  // process.
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(affinity_processors(), CPU_COUNT(&saved));
}
