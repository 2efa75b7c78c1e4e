// mapgen short of memory: every run ends well or with the report of the checked allocation,
// and a run that ends with the report replaces none of its files.
#include <gtest/gtest.h>
#include <sched.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/held_run.h"
#include "tests/support/memory_limit.h"
#include "tests/support/processors.h"
#include "tests/support/random_vectors.h"
#include "tests/support/run_program.h"

namespace {

// The processors of the test, the first one alone, the first two, and all: the runs inherit the
// set, and the team of a run is as large as the set.
std::vector<cpu_set_t> processor_sets() {
  cpu_set_t all;
  sched_getaffinity(0, sizeof all, &all);
  std::vector<cpu_set_t> sets;
  cpu_set_t some;
  CPU_ZERO(&some);
  for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&some) < 2; ++cpu) {
    if (!CPU_ISSET(cpu, &all)) continue;
    CPU_SET(cpu, &some);
    sets.push_back(some);
  }
  if (CPU_COUNT(&all) > 2) sets.push_back(all);
  return sets;
}

const char* const five[] = {".map", ".dif", ".ps", ".spn", ".top"};

}  // namespace

// Short of memory, whatever the number of processors, a run either writes its whole set or
// reports "Out of memory" and leaves the earlier run's six files as they were, and the run's own
// log, when it was begun, ending with the report.
TEST(MapgenMemory, OutOfMemoryIsReportedBeforeAnyFileIsReplaced) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  std::mt19937 random(5);
  std::string input = make_temp_dir() + "/in.vec";
  // Enough vectors that the output stage needs some megabytes more than the start, so that a
  // limit of the sweep falls between the two and a run fails after its log began.
  write_file(input, vector_file_text(random_vectors(random, vector_kind::real, 10000, 20)));
  const std::vector<std::string> env = {"MAPGEN_SEED=3"};
  std::string alone = make_temp_dir();
  program_call call;
  call.args = {"-i", input, "-o", alone + "/out", "-e", "0", "-q"};
  call.env = env;
  int status = run_program(PROGRAM_PATH, call).status;
  ASSERT_TRUE(status == 0 || status == 2) << status;

  std::string directory = make_temp_dir();
  cpu_set_t saved;
  sched_getaffinity(0, sizeof saved, &saved);
  for (const cpu_set_t& processors : processor_sets()) {
    SCOPED_TRACE(testing::Message() << CPU_COUNT(&processors) << " processors");
    sched_setaffinity(0, sizeof processors, &processors);
    int failed_after_the_log = 0;
    auto write_earlier = [&] {
      for (const char* extension : five) write_file(directory + "/out" + extension, "earlier\n");
      write_file(directory + "/out.log", "earlier log\n");
    };
    auto check_files = [&](const program_result& r) {
      std::string run_log = directory + "/out.run";
      if (r.status != 1) {
        EXPECT_FALSE(file_exists(run_log));
        for (const char* extension : {".log", ".map", ".dif", ".ps", ".spn", ".top"}) {
          EXPECT_TRUE(read_file(directory + "/out" + extension) ==
                      read_file(alone + "/out" + extension))
              << "out" << extension;
        }
        return;
      }
      for (const char* extension : five) {
        EXPECT_EQ(read_file(directory + "/out" + extension), "earlier\n") << "out" << extension;
      }
      EXPECT_EQ(read_file(directory + "/out.log"), "earlier log\n");
      if (file_exists(run_log)) {
        ++failed_after_the_log;
        std::string log = read_file(run_log);
        EXPECT_TRUE(log.ends_with("\nFailed: Out of memory\n")) << log;
        unlink(run_log.c_str());
      }
    };
    expect_memory_sweep(PROGRAM_PATH, {"-i", input, "-o", directory + "/out", "-e", "0", "-q"},
                        "\nError mapgen: Out of memory\n\n", env, write_earlier, check_files);
    EXPECT_GT(failed_after_the_log, 0);
  }
  sched_setaffinity(0, sizeof saved, &saved);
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
  cpu_set_t one = first_processors(all, 1);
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
