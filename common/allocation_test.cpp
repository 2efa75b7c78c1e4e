/*
 * Checks that failed allocations end in one report with exit status 1, and that a team's threads
 * do not each take a large address range for their allocations. The cases that end a process run
 * as death tests in a child process, so the test program itself goes on.
 */
#include "common/allocation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "common/diagnostics.h"
#include "common/worker_team.h"
#include "tests/support/memory_limit.h"
#include "tests/support/report.h"

namespace {

int returns_two(int, char**) {
  return 2;
}
int throws_bad_alloc(int, char**) {
  throw std::bad_alloc();
}

TEST(CheckedAllocation, FailuresEndWithTheOneReport) {
  set_program_name("mapgen", name_case::as_typed);
  take_reserve_block();
  const char* report = "\nError mapgen: Out of memory\n\n";
  EXPECT_EXIT(as_program([&] { checked_malloc(0); }), testing::ExitedWithCode(1),
              testing::Eq(report));
  // The byte count, SIZE_MAX / 4 times 8, would overflow, so checked_array fails before malloc is
  // asked.
  EXPECT_EXIT(as_program([&] { checked_array<double>(SIZE_MAX / 4); }), testing::ExitedWithCode(1),
              testing::Eq(report));
  EXPECT_EXIT(exit(run_checked(throws_bad_alloc, 0, nullptr)), testing::ExitedWithCode(1),
              testing::Eq(report));
  EXPECT_EQ(run_checked(returns_two, 0, nullptr), 2);
}

// The VmSize value in kB, read after the 7 characters of its label; -1 when the file or the line
// is not there.
long address_space_kb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "VmSize:") == 0) return std::atol(line.c_str() + 7);
  }
  return -1;
}

// Each part writes its own slot of the array, so the threads need no lock.
void allocate_a_little(void* blocks, int part) {
  static_cast<void**>(blocks)[part] = malloc(3000);
}

// The address space that a team of eight takes when each of its threads allocates: 0 when it
// is less than a megabyte a thread.
int team_growth_is_small() {
  share_allocator_pool();
  long before = address_space_kb();
  worker_team team = start_team(8);
  void* blocks[8] = {};
  run_parts(team, 8, allocate_a_little, blocks);
  // Measured before stop_team and before the blocks are freed, while whatever the threads took is
  // still mapped.
  long growth = address_space_kb() - before;
  stop_team(team);
  for (void* block : blocks) free(block);
  // In kB, so the limit is 8 MB for eight threads; a size that could not be read (-1) counts as a
  // failure.
  return before > 0 && growth < 8 * 1024 ? 0 : 1;
}

// A fresh process, which has no pools of earlier threads that new ones could take over.
TEST(CheckedAllocation, ThreadsShareOnePoolOfTheAllocator) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer has an allocator of its own";
  std::string style = GTEST_FLAG_GET(death_test_style);
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(team_growth_is_small()), testing::ExitedWithCode(0), "");
  GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace
