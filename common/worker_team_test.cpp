#include "common/worker_team.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

// The first of the processors in `all`.
static cpu_set_t first_processor(const cpu_set_t& all) {
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  return one;
}

TEST(WorkerTeam, ThreadsFollowTheProcessorsThisProcessMayUse) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one = first_processor(saved);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(available_threads(), 1);
  ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
  EXPECT_EQ(available_threads(), CPU_COUNT(&saved));
}

struct part_counts {
  std::vector<std::atomic<int>> runs;
};

static void count_part(void* context, int part) {
  static_cast<part_counts*>(context)->runs[part].fetch_add(1);
}

// Jobs of fewer parts than the team, as many, and more (the rest on the caller).
static void expect_every_part_once(worker_team& team, const char* what) {
  for (int parts : {2, team.size, team.size + 3}) {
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

// Workers that share one processor with the caller often cannot start their part in time,
// and the caller runs it itself: still once.
TEST(WorkerTeam, PartsAWorkerCannotStartRunOnceOnTheCaller) {
  cpu_set_t saved;
  ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
  cpu_set_t one = first_processor(saved);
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
