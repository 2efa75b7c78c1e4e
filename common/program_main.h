// What a program's main does around its run, beside the error report (diagnostics.h), and what
// a library call never does: the process-wide set-up and the report on the standard error
// stream.
//   run_checked           installs the cleanup of temporary files (temporary_files.h), then runs
//                         the program: an error report that it throws is written to the standard
//                         error stream and its status returned; a failed allocation of the
//                         standard library's containers, which throw std::bad_alloc, ends it as
//                         the checked allocation does
//   write_report          report_text to the standard error stream; returns the report's status
//   share_allocator_pool  every thread allocates from one pool of the allocator, so that a team
//                         of threads needs little more address space than one thread: called at
//                         the start of the programs that run a worker team
#pragma once

#include "common/diagnostics.h"

int run_checked(int (*program)(int argc, char** argv), int argc, char** argv);
int write_report(const error_report& report);
void share_allocator_pool();
