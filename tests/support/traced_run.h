// A program run under the system's process tracing, so that a test acts at the moment the
// program is about to make a chosen system call: a file changed at the rewind that begins its
// second reading, a signal sent at the rename of one of its files. The program stands still
// while the test acts, so nothing depends on timing. Linux on x86-64.
//   tracing_works   false where the system refuses the tracing or the machine is another one:
//                   the test is then skipped, with a message
//   system_call     a call the program is about to make: its number and its arguments
//   run_traced      runs path with the call's args, env and directory (run_program.h; the
//                   standard input is /dev/null), and calls at_call for every system call of
//                   the program's main thread before the system runs it. The program's
//                   standard output and error stream are collected whole
//   fail_system_call  called from at_call: the system does not run the call, which fails with
//                   error for the program, as if the system had refused it
//   names_file      whether the program's descriptor refers to the file at path
//   is_rewind_of    the call sets the offset of the program's descriptor of path back to 0
//   is_rename       the call renames a file (rename, renameat or renameat2)
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

#include "tests/support/run_program.h"

struct system_call {
  long number;
  unsigned long long arguments[6];
};

bool tracing_works();
program_result run_traced(const std::string& path, const program_call& call,
                          const std::function<void(pid_t, const system_call&)>& at_call);
void fail_system_call(pid_t pid, int error);
bool names_file(pid_t pid, long descriptor, const std::string& path);
bool is_rewind_of(pid_t pid, const system_call& call, const std::string& path);
bool is_rename(const system_call& call);
