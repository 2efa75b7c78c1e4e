// mapgen short of memory: every run ends well or with the report of the checked allocation.
#include <gtest/gtest.h>
#include <sched.h>

#include <random>
#include <string>

#include "tests/support/held_run.h"
#include "tests/support/memory_limit.h"
#include "tests/support/random_vectors.h"
#include "tests/support/run_program.h"

TEST(MapgenMemory, OutOfMemoryIsReportedNeverACrash) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  std::mt19937 random(5);
  std::string directory = make_temp_dir();
  write_file(directory + "/in.vec",
             vector_file_text(random_vectors(random, vector_kind::real, 3000, 20)));
  expect_memory_sweep(PROGRAM_PATH,
                      {"-i", directory + "/in.vec", "-o", directory + "/out", "-e", "0", "-q"},
                      "\nError mapgen: Out of memory\n\n");
}

namespace {

// The address space of a run held while it writes the links of its spanning tree, after the
// team's threads have done their share of the tree, on the processors given.
long address_space_while_linking(const std::string& directory, const cpu_set_t& processors) {
  cpu_set_t saved;
  sched_getaffinity(0, sizeof saved, &saved);
  sched_setaffinity(0, sizeof processors, &processors);
  held_run run = start_held(PROGRAM_PATH, {"-i", "in.vec", "-o", "out", "-e", "0", "-m", "10"},
                            directory, {"MAPGEN_SEED=3"});
  sched_setaffinity(0, sizeof saved, &saved);
  long size = read_up_to(run, "Creating minimal spanning tree.") ? address_space_kb(run) : -1;
  finish(run);
  return size;
}

}  // namespace

// The allocator gives no thread of the team a pool of its own, 64 MiB of address space apiece,
// and the threads' stacks are small: a limit that one thread works in is enough for the team.
TEST(MapgenMemory, TeamNeedsLittleMoreAddressSpaceThanOneThread) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int processors = CPU_COUNT(&all);
  if (processors < 2) GTEST_SKIP() << "one processor: mapgen runs no team";
  cpu_set_t one;
  CPU_ZERO(&one);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &all)) {
      CPU_SET(cpu, &one);
      break;
    }
  }
  std::string directory = make_temp_dir();
  std::string text = "2\n";
  for (int i = 0; i < 4700; ++i) {
    text += "v" + std::to_string(i) + "\n" + std::to_string(i % 37) + "\n" +
            std::to_string(i / 37) + "\n";
  }
  write_file(directory + "/in.vec", text);
  long alone = address_space_while_linking(directory, one);
  long team = address_space_while_linking(directory, all);
  ASSERT_GT(alone, 0);
  ASSERT_GT(team, 0);
  EXPECT_LT(team - alone, 8192 + 1024L * (processors - 1))
      << processors << " processors: " << team << " kB, one: " << alone << " kB";
}
