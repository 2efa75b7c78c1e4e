// The error report in tests, as the programs' main functions end with it.
//   report_of        the whole text of the error report that call throws; "" when it returns
//   as_program       runs call as a program's main runs its work: the cleanup of temporary
//                    files installed, a report that it throws written to the standard error
//                    stream and the process ended with the report's status; for death tests
//                    that look at what the process wrote
#pragma once

#include <cstdlib>
#include <string>

#include "common/diagnostics.h"
#include "common/program_main.h"
#include "common/temporary_files.h"

template <typename Call>
std::string report_of(Call&& call) {
  try {
    call();
  } catch (const error_report& report) {
    return report_text(report);
  }
  return "";
}

template <typename Call>
void as_program(Call&& call) {
  install_ending_cleanup();
  try {
    call();
  } catch (const error_report& report) {
    exit(write_report(report));
  }
}
