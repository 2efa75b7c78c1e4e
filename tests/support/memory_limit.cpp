/*
 * Lets a shell set the limit and then become the program, and repeats this over a range of limits
 * to check that each run works or reports the shortage properly.
 */
#include "tests/support/memory_limit.h"

#include <gtest/gtest.h>

bool memory_limits_work() {
#if defined(__SANITIZE_ADDRESS__)
  return false;
#else
  return true;
#endif
}

program_result run_with_memory_limit(const std::string& path, const std::vector<std::string>& args,
                                     long kilobytes, const std::vector<std::string>& env) {
  program_call call;
  // The shell takes path as $0 and the arguments as $@, so none needs quoting; exec makes the
  // program's status the shell's.
  call.args = {"-c", "ulimit -v " + std::to_string(kilobytes) + " && exec \"$0\" \"$@\"", path};
  call.args.insert(call.args.end(), args.begin(), args.end());
  call.env = env;
  return run_program("/bin/sh", call);
}

void expect_memory_sweep(const std::string& path, const std::vector<std::string>& args,
                         const std::string& out_of_memory, const std::vector<std::string>& env,
                         const std::function<void()>& before_each,
                         const std::function<void(const program_result&)>& after_each) {
  int successes = 0, refusals = 0;
  for (long megabytes = 2; megabytes <= 64; megabytes += 2) {
    before_each();
    program_result r = run_with_memory_limit(path, args, megabytes * 1024, env);
    SCOPED_TRACE(testing::Message() << megabytes << " MB: status " << r.status << ", " << r.err);
    // Skipped runs count for neither outcome and do not reach after_each.
    if (r.status == 127) continue;  // the loader found no room for the libraries
    after_each(r);
    if (r.status == 0 || r.status == 2) {
      EXPECT_EQ(r.err, "");
      ++successes;
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, out_of_memory);
      ++refusals;
    }
  }
  // Without both checks, a sweep in which the limit never mattered, or always did, would pass.
  EXPECT_GT(successes, 0);
  EXPECT_GT(refusals, 0);
}
