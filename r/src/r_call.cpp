#include "r/r_call.h"

#include <R_ext/Utils.h>

// Often enough that Ctrl-C is felt at once, seldom enough to cost nothing.
static constexpr std::chrono::milliseconds interrupt_interval{50};

static void check_interrupt(void*) {
  R_CheckUserInterrupt();
}

bool r_stop_wanted(void* context) {
  r_call& call = *static_cast<r_call*>(context);
  if (call.interrupted) return true;
  auto now = std::chrono::steady_clock::now();
  if (now < call.next_check) return false;
  call.next_check = now + interrupt_interval;
  // R_ToplevelExec is false when R_CheckUserInterrupt jumped: the user's interrupt, which it
  // has taken; run_in_core signals it again once the core has unwound.
  call.interrupted = !R_ToplevelExec(check_interrupt, nullptr);
  return call.interrupted;
}
