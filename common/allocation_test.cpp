#include "common/allocation.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <new>

#include "common/diagnostics.h"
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
  EXPECT_EXIT(as_program([&] { checked_array<double>(SIZE_MAX / 4); }), testing::ExitedWithCode(1),
              testing::Eq(report));
  EXPECT_EXIT(exit(run_checked(throws_bad_alloc, 0, nullptr)), testing::ExitedWithCode(1),
              testing::Eq(report));
  EXPECT_EQ(run_checked(returns_two, 0, nullptr), 2);
}

}  // namespace
