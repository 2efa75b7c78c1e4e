#include "common/call_control.h"

// Per thread: the check is the call's, and the call runs on one thread.
static thread_local cancel_check current;

cancel_scope::cancel_scope(const cancel_check& check) : saved(current) {
  current = check;
}

cancel_scope::~cancel_scope() {
  current = saved;
}

cancel_check exchange_cancel_check(const cancel_check& check) {
  cancel_check before = current;
  current = check;
  return before;
}

void poll_cancel() {
  if (current.stop && current.stop(current.context)) throw call_cancelled();
}
