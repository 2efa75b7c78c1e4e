// A call's arguments bound to a function's parameters as Python binds those of a def, so that
// a wrong call gets Python's own short TypeError that names the function and the argument
// (never the values given, which may be a large array).
//   parameter       a parameter's name, its default (none: required) and whether it may only
//                   be given by keyword
//   bind_arguments  the arguments in the order of the parameters, defaults filled in
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstddef>

struct parameter {
  const char* name;
  pybind11::object default_value;  // a null object: the argument is required
  bool keyword_only = false;
};

void bind_arguments(const char* function, const pybind11::args& args,
                    const pybind11::kwargs& kwargs, const parameter* parameters, size_t count,
                    pybind11::object* bound);

template <size_t count>
std::array<pybind11::object, count> bind_arguments(const char* function, const pybind11::args& args,
                                                   const pybind11::kwargs& kwargs,
                                                   const parameter (&parameters)[count]) {
  std::array<pybind11::object, count> bound;
  bind_arguments(function, args, kwargs, parameters, count, bound.data());
  return bound;
}
