#include "python/python_values.h"

#include <strings.h>
#include <climits>
#include <cmath>
#include <cstring>

#include "library/vector_tools.h"

namespace py = pybind11;
using namespace vector_tools;

[[noreturn]] static void raise_value_error(const std::string& message) {
  PyErr_SetString(PyExc_ValueError, message.c_str());
  throw py::error_already_set();
}

static std::string repr_of(py::handle value) {
  return py::repr(value).cast<std::string>();
}

// The first value of a converted array that float32 cannot hold although it is finite where
// it came from (1e300 as a float64): the core would call it "not a finite number".
static void check_float_range(py::module_& numpy, const py::array& source, const py::array& rows) {
  py::object too_large =
      numpy.attr("logical_and")(numpy.attr("isinf")(rows), numpy.attr("isfinite")(source));
  py::tuple found = numpy.attr("nonzero")(too_large);
  py::array found_rows = found[0], found_columns = found[1];
  if (found_rows.size() == 0) return;
  py::object row = found_rows[py::int_(0)], column = found_columns[py::int_(0)];
  raise_value_error("Value of row " + repr_of(row) + ", column " + repr_of(column) + " (" +
                    repr_of(source[py::make_tuple(row, column)]) +
                    ") lies beyond the range of a 32-bit float, about 3.4e38");
}

py::array float_rows(py::handle values) {
  py::module_ numpy = py::module_::import("numpy");
  py::array source = numpy.attr("asarray")(values);
  if (source.dtype().kind() == 'c')
    raise_value_error("values: complex numbers are no vector values");
  if (source.ndim() != 2) {
    raise_value_error("values must be a 2-D array, a row for each vector: its shape is " +
                      repr_of(source.attr("shape")));
  }
  if (source.shape(0) > INT_MAX) raise_value_error("at most 2147483647 vectors");
  if (source.shape(1) > INT_MAX) raise_value_error("at most 2147483647 values in a vector");
  py::object float32 = numpy.attr("float32");
  py::object dtype = source.attr("dtype");
  bool ready = dtype.equal(float32) && source.attr("flags")["C_CONTIGUOUS"].cast<bool>() &&
               source.attr("flags")["ALIGNED"].cast<bool>();
  if (ready) return source;
  // An overflow of the conversion is reported below with the value's place, not as a warning.
  py::object quiet =
      numpy.attr("errstate")(py::arg("over") = "ignore", py::arg("invalid") = "ignore");
  quiet.attr("__enter__")();
  py::array rows;
  try {
    rows = numpy.attr("ascontiguousarray")(source, py::arg("dtype") = float32);
  } catch (...) {
    quiet.attr("__exit__")(py::none(), py::none(), py::none());
    throw;
  }
  quiet.attr("__exit__")(py::none(), py::none(), py::none());
  if (source.dtype().kind() == 'f') check_float_range(numpy, source, rows);
  return rows;
}

std::string bytes_of_text(py::handle text, const char* what) {
  if (PyBytes_Check(text.ptr())) return std::string(py::reinterpret_borrow<py::bytes>(text));
  if (!PyUnicode_Check(text.ptr())) {
    PyErr_Format(PyExc_TypeError, "%s must be str, not %s", what, Py_TYPE(text.ptr())->tp_name);
    throw py::error_already_set();
  }
  PyObject* bytes = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (!bytes) throw py::error_already_set();
  return std::string(py::reinterpret_steal<py::bytes>(bytes));
}

py::str text_of_bytes(const std::string& bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (!text) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

std::string bytes_of_path(py::handle path) {
  py::bytes encoded = py::module_::import("os").attr("fsencode")(path);
  std::string bytes = encoded;
  if (bytes.find('\0') != std::string::npos) raise_value_error("embedded null byte in the path");
  return bytes;
}

int int_argument(py::handle value, const char* name) {
  py::int_ number = py::module_::import("operator").attr("index")(value);
  int overflow = 0;
  long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (overflow || n < INT_MIN || n > INT_MAX) {
    raise_value_error(std::string(name) +
                      " must lie between -2147483648 and 2147483647: " + repr_of(value));
  }
  return static_cast<int>(n);
}

// The labels or label lines of the vectors, as bytes; a sequence of another length is left to
// the core's check, which names both counts.
static std::vector<std::string> texts_of(py::handle texts, const char* what) {
  if (PyUnicode_Check(texts.ptr()) || PyBytes_Check(texts.ptr())) {
    PyErr_Format(PyExc_TypeError, "%s must be a sequence of str, not a single %s", what,
                 Py_TYPE(texts.ptr())->tp_name);
    throw py::error_already_set();
  }
  std::vector<std::string> result;
  for (py::handle text : py::iter(texts)) result.push_back(bytes_of_text(text, what));
  return result;
}

static held_values held(py::handle values) {
  held_values held;
  held.array = float_rows(values);
  held.vectors.count = static_cast<int>(held.array.shape(0));
  held.vectors.length = static_cast<int>(held.array.shape(1));
  held.vectors.values = static_cast<const float*>(held.array.data());
  return held;
}

held_values labelled_values(py::handle values, py::handle labels) {
  held_values result = held(values);
  result.vectors.labels = texts_of(labels, "labels");
  return result;
}

held_values values_of_lines(py::handle values, py::handle label_lines) {
  held_values result = held(values);
  result.vectors.label_lines = texts_of(label_lines, "label lines");
  size_t count = result.vectors.label_lines.size();
  // The labels come from the lines, so the lines' count is the one to name.
  if (count != static_cast<size_t>(result.vectors.count)) {
    raise_value_error(std::to_string(count) + " label lines for " +
                      std::to_string(result.vectors.count) + " vectors");
  }
  for (const std::string& line : result.vectors.label_lines) {
    result.vectors.labels.push_back(label_of_line(line));
  }
  return result;
}

held_values unlabelled_values(py::handle values) {
  held_values result = held(values);
  result.vectors.labels.reserve(static_cast<size_t>(result.vectors.count));
  for (int row = 0; row < result.vectors.count; ++row) {
    result.vectors.labels.push_back(std::to_string(row));
  }
  return result;
}

// A bound as vecview and vecps store -l and -u: a float, refused when it is not finite.
static float bound_of(py::handle bound) {
  double given = PyFloat_AsDouble(bound.ptr());
  if (given == -1 && PyErr_Occurred()) throw py::error_already_set();
  float value = static_cast<float>(given);
  if (!std::isfinite(value))
    raise_value_error("Bound \"" + repr_of(bound) + "\" is not a finite number");
  return value;
}

value_scale bounds_of(py::handle lower, py::handle upper) {
  value_scale scale;
  if (!lower.is_none()) {
    scale.lower = bound_of(lower);
    scale.lower_given = true;
  }
  if (!upper.is_none()) {
    scale.upper = bound_of(upper);
    scale.upper_given = true;
  }
  return scale;
}

picture_request request_of(const std::string& format, const std::string& adapter) {
  picture_request request;
  request.adapter = adapter;
  if (strcasecmp(format.c_str(), "png") == 0) {
    request.format = picture_format::png;
  } else if (strcasecmp(format.c_str(), "svg") != 0) {
    raise_value_error("format must be \"svg\" or \"png\", not \"" + format + "\"");
  }
  return request;
}

py::bytes picture_bytes(const std::string& bytes) {
  return py::bytes(bytes);
}
