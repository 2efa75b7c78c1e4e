// The error report in tests, as the programs' main functions end with it.
//   report_of        the whole text of the error report that call throws; "" when it returns
//   as_program       runs call as a program's main runs its work: a report that it throws is
//                    written to the standard error stream and the process exits with the
//                    report's status; for death tests that look at what the process wrote
#pragma once

#include <cstdlib>
#include <string>

#include "common/diagnostics.h"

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
  try {
    call();
  } catch (const error_report& report) {
    exit(write_report(report));
  }
}
