// Runs a program with its address space limited, for the tests of programs short of memory.
//   memory_limits_work      false in a build whose sanitizer needs more address space than a
//                           limit leaves
//   run_with_memory_limit   run_program after `ulimit -v kilobytes` (through /bin/sh); status
//                           127 when the program could not even be loaded
//   expect_memory_sweep     runs the program under limits from 2 MB to 64 MB: each run either
//                           succeeds (status 0 or 2, nothing on stderr), ends with exactly
//                           out_of_memory and status 1, or cannot be loaded; both of the first
//                           two outcomes must occur. before_each is called before every run,
//                           after_each with the result of every run that was loaded
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tests/support/run_program.h"

bool memory_limits_work();
program_result run_with_memory_limit(const std::string& path, const std::vector<std::string>& args,
                                     long kilobytes, const std::vector<std::string>& env = {});
void expect_memory_sweep(
    const std::string& path, const std::vector<std::string>& args, const std::string& out_of_memory,
    const std::vector<std::string>& env = {}, const std::function<void()>& before_each = [] {},
    const std::function<void(const program_result&)>& after_each = [](const program_result&) {});
