#include "python/python_call.h"

namespace py = pybind11;

// Often enough that Ctrl-C is felt at once, seldom enough that the GIL is not fought over.
static constexpr std::chrono::milliseconds signal_interval{50};

python_call::python_call() {
  // Python runs signal handlers on its main thread alone; elsewhere there is nothing to ask.
  py::module_ threading = py::module_::import("threading");
  main_thread = threading.attr("current_thread")().is(threading.attr("main_thread")());
  next_check = std::chrono::steady_clock::now() + signal_interval;
}

python_call::~python_call() {
  Py_XDECREF(type);
  Py_XDECREF(value);
  Py_XDECREF(traceback);
}

bool python_stop_requested(void* context) {
  python_call& call = *static_cast<python_call*>(context);
  if (call.type) return true;
  if (!call.main_thread) return false;
  auto now = std::chrono::steady_clock::now();
  if (now < call.next_check) return false;
  call.next_check = now + signal_interval;
  py::gil_scoped_acquire gil;
  if (PyErr_CheckSignals() == 0) return false;
  PyErr_Fetch(&call.type, &call.value, &call.traceback);
  return true;
}

void raise_report(const vector_tools::error_report& report, report_kind kind) {
  const std::string& message = report.message;
  bool file = kind == report_kind::file || report.system_error != 0;
  PyObject* type = file ? PyExc_OSError : PyExc_ValueError;
  if (message == "Out of memory") type = PyExc_MemoryError;
  // The report's text escapes every byte that is not UTF-8, so it is a valid str.
  if (type == PyExc_OSError && report.system_error != 0) {
    // OSError(errno, text) sets errno and picks the subclass (FileNotFoundError ...), as
    // Python's own calls raise it; the text, the report, already gives the system's reason.
    PyErr_SetObject(type, py::make_tuple(report.system_error, message).ptr());
  } else {
    PyErr_SetString(type, message.c_str());
  }
  throw py::error_already_set();
}

void raise_stop(python_call& call) {
  if (!call.type) {
    PyErr_SetString(PyExc_RuntimeError, "the call was stopped");
    throw py::error_already_set();
  }
  PyErr_Restore(call.type, call.value, call.traceback);
  call.type = call.value = call.traceback = nullptr;
  throw py::error_already_set();
}
