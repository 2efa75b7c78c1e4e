// A call into the core from R: the work runs under a cancel check that asks R about every
// 50 ms whether the user pressed Ctrl-C, and what ends it comes back as an R condition.
//   r_call          one call's state: when to ask R next, whether R said stop
//   r_stop_wanted   the cancel check: R_CheckUserInterrupt inside R_ToplevelExec, so that R's
//                   jump to the top level ends at the check instead of crossing the core's frames
//   run_in_core     runs work() under the check; returns its result, or ends with an R error
//                   whose message is the report's, or with R's interrupt condition
#pragma once

#include <Rcpp.h>

#include <chrono>
#include <new>
#include <optional>
#include <string>
#include <utility>

#include "library/vector_tools.h"

struct r_call {
  std::chrono::steady_clock::time_point next_check = std::chrono::steady_clock::now();
  bool interrupted = false;
};

bool r_stop_wanted(void* call);

template <typename Work>
auto run_in_core(Work&& work) -> decltype(work()) {
  r_call call;
  std::optional<decltype(work())> result;
  std::optional<std::string> failure;
  bool no_memory = false;
  {
    vector_tools::cancel_scope scope(vector_tools::cancel_check{r_stop_wanted, &call});
    try {
      result.emplace(work());
    } catch (const vector_tools::error_report& report) {
      failure = report.message;
    } catch (const vector_tools::call_cancelled&) {
    } catch (const std::bad_alloc&) {
      no_memory = true;
    }
  }
  // The core's frames are gone: R may jump now.
  if (call.interrupted) throw Rcpp::internal::InterruptedException();
  if (failure) throw Rcpp::exception(failure->c_str(), false);
  if (no_memory || !result) throw Rcpp::exception("Out of memory", false);
  return std::move(*result);
}
