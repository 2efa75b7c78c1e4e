// The caller's hold on a long computation: a cancel check that stops it, asked between batches
// and in every long loop, so that a caller can stop a training or a clustering within about a
// second. The check belongs to the thread of the call; the team's workers never ask it, and it
// is asked only between the team's jobs, so that a stop leaves no job half run.
//   call_cancelled  what a stopped call ends with: no error report, the caller's own wish
//   cancel_check    the caller's question: stop(context) is true once the call should stop; it
//                   is asked often (every few thousand distances), so it must be cheap, such
//                   as the read of a flag that another thread sets
//   cancel_scope    sets the thread's cancel check for the life of the scope, then puts back
//                   the one before
//   exchange_cancel_check  sets the thread's cancel check; returns the one before
//   poll_cancel     asks the thread's cancel check, when there is one; throws call_cancelled
//                   when it says stop
#pragma once

#include <exception>

struct call_cancelled : std::exception {
  const char* what() const noexcept override { return "the call was cancelled"; }
};

struct cancel_check {
  bool (*stop)(void* context) = nullptr;
  void* context = nullptr;
};

struct cancel_scope {
  explicit cancel_scope(const cancel_check& check);
  ~cancel_scope();
  cancel_scope(const cancel_scope&) = delete;
  cancel_scope& operator=(const cancel_scope&) = delete;
  cancel_check saved;
};

cancel_check exchange_cancel_check(const cancel_check& check);
void poll_cancel();
