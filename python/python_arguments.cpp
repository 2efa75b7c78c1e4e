/*
 * Binds a Python call's arguments to a parameter table in passes over the same output slots:
 * positional values, then keywords, then defaults. A null slot in bound means "not given yet", so
 * the caller must pass count null objects. A mismatch leaves as a TypeError through
 * raise_call_error.
 */
#include "python/python_arguments.h"

#include <string>

namespace py = pybind11;

[[noreturn]] static void raise_call_error(const char* function, const std::string& problem) {
  PyErr_Format(PyExc_TypeError, "%s() %s", function, problem.c_str());
  throw py::error_already_set();
}

void bind_arguments(const char* function, const py::args& args, const py::kwargs& kwargs,
                    const parameter* parameters, size_t count, py::object* bound) {
  // Counting stops at the first keyword-only parameter, so those must stand last in the table.
  size_t positional = 0;
  while (positional < count && !parameters[positional].keyword_only) ++positional;
  if (args.size() > positional) {
    raise_call_error(function, "takes at most " + std::to_string(positional) +
                                   " positional arguments (" + std::to_string(args.size()) +
                                   " given)");
  }
  for (size_t i = 0; i < args.size(); ++i) bound[i] = args[i];
  size_t matched = 0;
  for (size_t i = 0; i < count; ++i) {
    if (!kwargs.contains(parameters[i].name)) continue;
    if (bound[i]) {
      raise_call_error(
          function, std::string("got multiple values for argument '") + parameters[i].name + "'");
    }
    bound[i] = kwargs[parameters[i].name];
    ++matched;
  }
  // Each match used one keyword, so a shortfall proves that an unknown name is among them.
  if (matched < kwargs.size()) {
    for (auto item : kwargs) {
      std::string name = py::str(item.first);
      bool known = false;
      for (size_t i = 0; i < count; ++i) known = known || name == parameters[i].name;
      if (!known) raise_call_error(function, "got an unexpected keyword argument '" + name + "'");
    }
  }
  for (size_t i = 0; i < count; ++i) {
    if (bound[i]) continue;
    // Only a null object means required; a default of None is non-null and gets bound.
    if (!parameters[i].default_value) {
      raise_call_error(function,
                       std::string("missing required argument '") + parameters[i].name + "'");
    }
    bound[i] = parameters[i].default_value;
  }
}
