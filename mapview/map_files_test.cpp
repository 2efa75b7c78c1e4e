/*
 * Checks which name map_file_name picks for each combination of upper-case and lower-case files.
 * The cases need a file system that tells letter case apart.
 */
#include "mapview/map_files.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_program.h"

namespace {

TEST(MapFiles, UpperCaseNameFirstThenTheLowerCaseOne) {
  struct {
    bool upper, lower;
    const char* expected;
  } cases[] = {
      {true, false, "map.DIF"},
      {false, true, "map.dif"},
      {true, true, "map.DIF"},
      {false, false, "map.DIF"},  // the name the not-found report gives
  };
  for (const auto& c : cases) {
    // A fresh directory for each case keeps the files of one from being found by the next.
    std::string dir = make_temp_dir();
    if (c.upper) write_file(dir + "/map.DIF", "2\n");
    if (c.lower) write_file(dir + "/map.dif", "2\n");
    std::string base = dir + "/map";
    EXPECT_EQ(map_file_name(base.c_str(), "DIF"), dir + "/" + c.expected) << c.upper << c.lower;
  }
}

}  // namespace
