// A call into the core from Python: the work runs with the GIL released, under a cancel check
// that lets Python's signal handlers run about every 50 ms (so that Ctrl-C stops a training or
// a clustering), and what ends it comes back as a Python exception.
//   report_kind   the exception that an error report becomes: ValueError for what the caller
//                 gave, OSError for a file that cannot be read or written (or a report of a
//                 failed system call); the report "Out of memory" is MemoryError either way.
//                 Its text is the report's message; an OSError of a failed system call has
//                 its errno and is of the subclass that Python gives that errno.
//   python_call   one call's state: whether it runs on Python's main thread (the only one whose
//                 signal handlers run), the exception of a handler or a callback that stopped it
//   run_released  runs work() with the GIL released and the cancel check of call on the
//                 thread; returns work's result, or raises the exception that stopped it: the
//                 report's, the signal handler's (KeyboardInterrupt) or the callback's
//   call_python   runs a Python callback from inside the work with the GIL taken; an exception
//                 of the callback is kept for run_released and stops the work
//   raise_report  raises the Python exception of a report
#pragma once

#include <pybind11/pybind11.h>

#include <chrono>
#include <new>
#include <optional>
#include <utility>

#include "library/vector_tools.h"

enum class report_kind { value, file };

struct python_call {
  python_call();
  ~python_call();
  python_call(const python_call&) = delete;
  python_call& operator=(const python_call&) = delete;
  bool main_thread = false;
  std::chrono::steady_clock::time_point next_check;
  PyObject* type = nullptr;  // the exception that stopped the work, as PyErr_Fetch gives it
  PyObject* value = nullptr;
  PyObject* traceback = nullptr;
};

bool python_stop_requested(void* call);
[[noreturn]] void raise_report(const vector_tools::error_report& report, report_kind kind);
[[noreturn]] void raise_stop(python_call& call);

template <typename Work>
auto run_released(python_call& call, report_kind kind, Work&& work) -> decltype(work()) {
  std::optional<decltype(work())> result;
  std::optional<vector_tools::error_report> report;
  bool stopped = false, no_memory = false;
  {
    pybind11::gil_scoped_release released;
    vector_tools::cancel_scope scope(vector_tools::cancel_check{python_stop_requested, &call});
    try {
      result.emplace(work());
    } catch (const vector_tools::error_report& failure) {
      report = failure;
    } catch (const vector_tools::call_cancelled&) {
      stopped = true;
    } catch (const std::bad_alloc&) {
      no_memory = true;
    }
  }
  if (stopped) raise_stop(call);
  if (report) raise_report(*report, kind);
  if (no_memory) throw std::bad_alloc();
  return std::move(*result);
}

template <typename Callback>
void call_python(python_call& call, Callback&& callback) {
  bool failed = false;
  {
    pybind11::gil_scoped_acquire gil;
    try {
      callback();
    } catch (pybind11::error_already_set& error) {
      error.restore();
      PyErr_Fetch(&call.type, &call.value, &call.traceback);
      failed = true;
    }
  }
  if (failed) throw vector_tools::call_cancelled();
}
