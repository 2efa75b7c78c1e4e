// clusterview short of memory: every run ends well or with the report of the checked
// allocation.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/memory_limit.h"
#include "tests/support/random_vectors.h"
#include "tests/support/run_program.h"

TEST(ClusterviewMemory, OutOfMemoryIsReportedNeverACrash) {
  if (!memory_limits_work()) GTEST_SKIP() << "the sanitizer needs the address space";
  std::mt19937 random(5);
  std::string directory = make_temp_dir();
  write_file(directory + "/in.vec",
             vector_file_text(random_vectors(random, vector_kind::real, 3000, 20)));
  expect_memory_sweep(PROGRAM_PATH, {directory + "/in.vec"}, "\nError clusterv: Out of memory\n\n",
                      {"BGI_PNG=" + directory + "/tree.png"});
}
