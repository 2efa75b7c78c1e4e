// Two writers of one base name: mapgen held in the middle of its run, and a second mapgen or the
// library's save of a set (the Python module's save()) on the same base. The second is refused
// and the first leaves its own set, whatever the base's log is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <random>
#include <set>
#include <string>

#include "library/vector_tools.h"
#include "tests/support/held_run.h"
#include "tests/support/random_vectors.h"
#include "tests/support/run_program.h"

namespace {

const std::vector<std::string> mapgen_args = {"-i", "in.vec", "-o", "out", "-e", "0", "-m", "10"};

}  // namespace

TEST(BaseLock, SecondWriterIsRefusedWhateverTheLogIs) {
  std::mt19937 random(7);
  // Enough vectors for a line of dots, one per link, longer than the held run's pipe holds.
  std::string vectors = vector_file_text(random_vectors(random, vector_kind::real, 4700, 2));
  std::string alone = make_temp_dir();
  write_file(alone + "/in.vec", vectors);
  held_run lone = start_held(MAPGEN_PATH, mapgen_args, alone, {"MAPGEN_SEED=3"});
  int lone_status = finish(lone);
  ASSERT_TRUE(lone_status == 0 || lone_status == 2) << lone_status;

  struct {
    const char* name;
    bool log_to_null;
  } cases[] = {{"a log of its own", false}, {"the log a link to /dev/null", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string dir = make_temp_dir();
    write_file(dir + "/in.vec", vectors);
    if (c.log_to_null) {
      ASSERT_EQ(symlink("/dev/null", (dir + "/out.log").c_str()), 0);
    }
    held_run first = start_held(MAPGEN_PATH, mapgen_args, dir, {"MAPGEN_SEED=3"});
    ASSERT_TRUE(read_up_to(first, "Creating minimal spanning tree"));

    program_call second;
    second.args = mapgen_args;
    second.args.push_back("-q");
    second.directory = dir;
    program_result refused = run_program(MAPGEN_PATH, second);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "\nError mapgen: Base name \"out\" is in use by another run\n\n");

    vector_tools::mapgen_files other{"log\n", "map\n", "dif\n", "ps\n", "spn\n", "top\n"};
    std::string base = dir + "/out";
    try {
      vector_tools::save_mapgen_files(other, base.c_str());
      ADD_FAILURE() << "saved beside a run on the same base";
    } catch (const vector_tools::error_report& report) {
      EXPECT_EQ(report.message, "Base name \"" + base + "\" is in use by another run");
      EXPECT_EQ(report.system_error, EBUSY);
    }

    int status = finish(first);
    EXPECT_TRUE(status == 0 || status == 2) << status;
    for (const char* extension : {".map", ".dif", ".ps", ".spn", ".top"}) {
      EXPECT_TRUE(read_file(dir + "/out" + extension) == read_file(alone + "/out" + extension))
          << "out" << extension << " is not the lone run's";
    }
    if (c.log_to_null) {
      char target[64] = {};
      EXPECT_EQ(readlink((dir + "/out.log").c_str(), target, sizeof target - 1), 9);
      EXPECT_STREQ(target, "/dev/null");
    } else {
      EXPECT_EQ(read_file(dir + "/out.log"), read_file(alone + "/out.log"));
    }
    std::set<std::string> names = {"in.vec",  "out.log", "out.map", "out.dif",
                                   "out.spn", "out.top", "out.ps"};
    EXPECT_EQ(names_in(dir), names) << "no lock, record or temporary file left";
    // Once the run is over the base is free for the library's save.
    vector_tools::save_mapgen_files(other, base.c_str());
    EXPECT_EQ(read_file(dir + "/out.top"), "top\n");
  }
}
