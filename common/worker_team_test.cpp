#include "common/worker_team.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/memory_limit.h"
#include "tests/support/processors.h"

struct part_counts {
  std::vector<std::atomic<int>> runs;
};

static void count_part(void* context, int part) {
  static_cast<part_counts*>(context)->runs[part].fetch_add(1);
}

// Jobs of fewer parts than the team, as many, a few more and many more.
static void expect_every_part_once(worker_team& team, const char* what) {
  for (int parts : {2, team.size, team.size + 3, 8 * team.size + 1}) {
    part_counts counts{std::vector<std::atomic<int>>(static_cast<size_t>(parts))};
    for (int job = 0; job < 200; ++job) run_parts(team, parts, count_part, &counts);
    for (const std::atomic<int>& runs : counts.runs) {
      EXPECT_EQ(runs.load(), 200) << what << ", team of " << team.size << ", " << parts;
    }
  }
}

TEST(WorkerTeam, EveryPartRunsOnceInEveryJob) {
  for (int size : {1, 2, 5}) {
    worker_team team = start_team(size);
    ASSERT_GE(team.size, 1);
    ASSERT_LE(team.size, size);
    expect_every_part_once(team, "free");
    stop_team(team);
  }
}

// Workers that share one processor with the caller often cannot come for a part in time, and
// the caller runs it itself: still once.
TEST(WorkerTeam, PartsAWorkerCannotStartRunOnceOnTheCaller) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one = first_processors(saved, 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  worker_team team = start_team(4);  // its workers inherit the one processor
  expect_every_part_once(team, "one processor");
  stop_team(team);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// Two teams, each owned by a thread of its own, run their jobs at the same time: nothing of
// one team's hand-off reaches the other.
TEST(WorkerTeam, TwoTeamsInTwoThreadsAtOnce) {
  std::thread other([] {
    worker_team team = start_team(3);
    expect_every_part_once(team, "the other thread's");
    stop_team(team);
  });
  worker_team team = start_team(3);
  expect_every_part_once(team, "this thread's");
  stop_team(team);
  other.join();
}

static long address_space_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "VmSize:") == 0) return std::atol(line.c_str() + 7);
  }
  return -1;
}

// Under a limit of the address space that leaves room for the stacks of a few workers only:
// 0 when the team started with fewer than asked and still ran every part of each job once.
static int team_under_a_tight_limit() {
  part_counts counts{std::vector<std::atomic<int>>(8)};
  rlimit limit;
  limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(address_space_kb() + 800) * 1024;
  if (setrlimit(RLIMIT_AS, &limit) != 0) return 2;
  worker_team team = start_team(8);
  if (team.size >= 8) return 3;
  for (int job = 0; job < 100; ++job) run_parts(team, 8, count_part, &counts);
  for (const std::atomic<int>& runs : counts.runs) {
    if (runs.load() != 100) return 4;
  }
  stop_team(team);
  return 0;
}

// A worker that cannot start, for want of room for its stack, leaves its parts to the others.
// In a fresh process, which has no stacks of earlier threads to hand to new ones.
TEST(WorkerTeam, WorkersThatCannotStartLeaveTheirPartsToTheOthers) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(team_under_a_tight_limit()), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

struct failing_parts {
  int failing;  // the part that throws its number, -1 for none
  std::vector<std::atomic<int>> runs;
};

static void fail_part(void* context, int part) {
  failing_parts& job = *static_cast<failing_parts*>(context);
  job.runs[part].fetch_add(1);
  if (part == job.failing) throw part;
}

// A part that throws, on the caller or on a worker, in a job of fewer parts than the team or
// more: the job's other parts still run, each once, the caller gets the exception once they
// are done, and the team's next job, without one, ends normally.
TEST(WorkerTeam, APartThatThrowsHandsItsExceptionToTheCaller) {
  worker_team team = start_team(4);
  ASSERT_EQ(team.size, 4);
  for (int parts : {2, 4, 7, 33}) {
    for (int failing : {0, 1, parts - 1}) {
      SCOPED_TRACE(testing::Message() << parts << " parts, part " << failing << " throws");
      failing_parts job{failing, std::vector<std::atomic<int>>(static_cast<size_t>(parts))};
      try {
        run_parts(team, parts, fail_part, &job);
        ADD_FAILURE() << "no exception";
      } catch (int part) {
        EXPECT_EQ(part, failing);
      }
      job.failing = -1;
      EXPECT_NO_THROW(run_parts(team, parts, fail_part, &job));
      for (int part = 0; part < parts; ++part) EXPECT_EQ(job.runs[part].load(), 2) << part;
    }
  }
  stop_team(team);
}

// A job whose first part taken waits, as a member that the system stopped would, until the
// job's other parts are done: the others take them meanwhile, whichever member holds the first.
// (A team whose parts wait for a member would never let it go on; the wait gives up after a
// while so that the test fails instead of hanging.)
struct held_job {
  int parts;
  std::atomic<int> taken{0};
  std::atomic<int> done{0};
  std::atomic<bool> gave_up{false};
};

static void held_part(void* context, int) {
  held_job& job = *static_cast<held_job*>(context);
  if (job.taken.fetch_add(1) == 0) {
    auto start = std::chrono::steady_clock::now();
    while (job.done.load() < job.parts - 1) {
      if (std::chrono::steady_clock::now() - start > std::chrono::seconds(5)) {
        job.gave_up = true;
        break;
      }
      std::this_thread::yield();
    }
  }
  job.done.fetch_add(1);
}

TEST(WorkerTeam, AMemberHeldUpInOnePartDelaysNoOtherPart) {
  for (int size : {2, 4}) {
    worker_team team = start_team(size);
    ASSERT_EQ(team.size, size);
    for (int parts : {2, size, 5 * size}) {
      for (int round = 0; round < 20; ++round) {
        held_job job{parts};
        run_parts(team, parts, held_part, &job);
        ASSERT_FALSE(job.gave_up) << "team of " << size << ", " << parts << " parts";
        EXPECT_EQ(job.done.load(), parts);
      }
    }
    stop_team(team);
  }
}

// The caller of start_parts does work of its own first; the workers take every part meanwhile
// or leave the rest to finish_parts.
TEST(WorkerTeam, PartsRunWhileTheCallerWorksAndTheRestOnItsFinish) {
  worker_team team = start_team(3);
  part_counts counts{std::vector<std::atomic<int>>(40)};
  for (int job = 0; job < 100; ++job) {
    start_parts(team, 40, count_part, &counts);
    if (job % 2 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    finish_parts(team);
  }
  for (const std::atomic<int>& runs : counts.runs) EXPECT_EQ(runs.load(), 100);
  stop_team(team);
}

// wait_for_flag returns once raise_flag changed the flag, after a wait long enough to sleep.
TEST(WorkerTeam, AFlagWaitEndsWhenTheFlagIsRaised) {
  for (int pause_us : {0, 5000}) {
    std::atomic<int> flag{0};
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
      wait_for_flag(flag, 0);
      returned = true;
    });
    std::this_thread::sleep_for(std::chrono::microseconds(pause_us));
    EXPECT_TRUE(pause_us == 0 || !returned.load());
    raise_flag(flag, 1);
    waiter.join();
    EXPECT_TRUE(returned.load());
  }
}
