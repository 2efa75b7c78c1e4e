/*
 * Turns Python values into what the core library takes: arrays into float32 rows, text and paths
 * into bytes, numbers and flags into C++ types. The functions for vectors go through held, which
 * has float_rows check or convert the array and then points into that array's memory; labels are
 * added afterwards. A refused value becomes a Python exception thrown as error_already_set, so the
 * GIL must be held throughout.
 */
#include "python/python_values.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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
  // nonzero gives one index array per dimension, in row-major order, so element 0 of both is the
  // first bad value.
  py::tuple found = numpy.attr("nonzero")(too_large);
  py::array found_rows = found[0], found_columns = found[1];
  if (found_rows.size() == 0) return;
  py::object row = found_rows[py::int_(0)], column = found_columns[py::int_(0)];
  raise_value_error("Value of row " + repr_of(row) + ", column " + repr_of(column) + " (" +
                    repr_of(source[py::make_tuple(row, column)]) +
                    ") lies beyond the range of a 32-bit float, about 3.4e38");
}

// The first value that is no number (text, None) in a table that numpy could not convert, with
// its row and column; numpy's own message names neither.
static void report_no_number(const py::array& source) {
  // flat walks row by row whatever the memory layout, so the index gives the place: with 3
  // columns, index 7 is row 2, column 1. With no columns the loop never runs, and nothing is
  // divided by zero.
  py::object flat = source.attr("flat");
  py::ssize_t columns = source.shape(1);
  py::ssize_t index = 0;
  for (py::handle value : flat) {
    PyObject* number = PyNumber_Float(value.ptr());
    if (number) {
      Py_DECREF(number);
    } else {
      PyErr_Clear();
      std::string shown = repr_of(value);
      if (shown.size() > 40) shown = shown.substr(0, 37) + "...";
      raise_value_error("Value of row " + std::to_string(index / columns) + ", column " +
                        std::to_string(index % columns) + " (" + shown + ") is not a number");
    }
    ++index;
  }
}

// Returns an aligned, C-contiguous, two-dimensional float32 array. An array that is already so
// comes back without a copy and shares its memory with the caller's; anything else is converted
// into a new one.
py::array float_rows(py::handle values, bool one_vector) {
  py::module_ numpy = py::module_::import("numpy");
  py::array source = numpy.attr("asarray")(values);
  // Converting complex numbers to float32 would drop the imaginary parts with no more than a
  // warning.
  if (source.dtype().kind() == 'c')
    raise_value_error("values: complex numbers are no vector values");
  // A single vector of 3 values gets the shape (1, 3), so the code below sees only tables.
  if (one_vector && source.ndim() == 1) source = source.attr("reshape")(1, -1);
  if (source.ndim() != 2) {
    raise_value_error(std::string("values must be a 2-D array, a row for each vector") +
                      (one_vector ? ", or one vector" : "") + ": its shape is " +
                      repr_of(source.attr("shape")));
  }
  // These two limits are what make the casts of the shape to int in held lossless.
  if (source.shape(0) > INT_MAX) raise_value_error("at most 2147483647 vectors");
  if (source.shape(1) > INT_MAX) raise_value_error("at most 2147483647 values in a vector");
  py::object float32 = numpy.attr("float32");
  py::object dtype = source.attr("dtype");
  // A float32 array of the other byte order is another dtype, so it is converted too.
  bool ready = dtype.equal(float32) && source.attr("flags")["C_CONTIGUOUS"].cast<bool>() &&
               source.attr("flags")["ALIGNED"].cast<bool>();
  if (ready) return source;
  // An overflow of the conversion is reported below with the value's place, not as a warning.
  py::object quiet =
      numpy.attr("errstate")(py::arg("over") = "ignore", py::arg("invalid") = "ignore");
  // Entered by hand, so every way out below must call __exit__, or numpy's error settings would
  // stay changed for the caller.
  quiet.attr("__enter__")();
  py::array rows;
  try {
    // A copy in any case: ascontiguousarray would hand an unaligned float32 array back as it is.
    rows = numpy.attr("array")(source, py::arg("dtype") = float32, py::arg("order") = "C");
  } catch (py::error_already_set& error) {
    quiet.attr("__exit__")(py::none(), py::none(), py::none());
    if (error.matches(PyExc_ValueError) || error.matches(PyExc_TypeError)) {
      // Returns if each value converts by itself; numpy's own exception is then rethrown.
      report_no_number(source);
    }
    throw;
  } catch (...) {
    quiet.attr("__exit__")(py::none(), py::none(), py::none());
    throw;
  }
  quiet.attr("__exit__")(py::none(), py::none(), py::none());
  // Integers need no such check: the largest 64-bit one, about 1.8e19, is far below the float32
  // limit.
  if (source.dtype().kind() == 'f') check_float_range(numpy, source, rows);
  return rows;
}

// Bytes pass unchanged. In a str, surrogateescape turns the code points U+DC80 to U+DCFF back into
// the raw bytes 80 to FF, the reverse of text_of_bytes, so text that is not valid UTF-8 survives
// the round trip.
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
  // A C string ends at its first null byte, so open would take "a\0b" for the file "a".
  if (bytes.find('\0') != std::string::npos) raise_value_error("embedded null byte in the path");
  return bytes;
}

[[noreturn]] static void raise_type_error(const char* name, const char* wanted, py::handle value) {
  PyErr_Format(PyExc_TypeError, "%s must be %s, not %s", name, wanted,
               Py_TYPE(value.ptr())->tp_name);
  throw py::error_already_set();
}

// Python reads the global errno and picks the subclass from it, FileNotFoundError for ENOENT for
// example; path becomes the exception's filename.
[[noreturn]] void raise_errno(py::handle path, int error) {
  errno = error;
  PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, path.ptr());
  throw py::error_already_set();
}

// Opens name, the path's bytes, but reports errors with path, the object that the caller gave.
void check_readable(py::handle path, const std::string& name) {
  int file = open(name.c_str(), O_RDONLY);
  if (file < 0) raise_errno(path, errno);
  struct stat status;
  // Opening a folder read-only succeeds, so it has to be asked for separately. The descriptor is
  // closed before raise_errno throws.
  bool folder = fstat(file, &status) == 0 && S_ISDIR(status.st_mode);
  close(file);
  if (folder) raise_errno(path, EISDIR);
}

// PyNumber_Index takes ints and types that offer __index__, such as numpy's integers, but refuses
// floats, even 3.0, instead of truncating them.
int int_argument(py::handle value, const char* name) {
  PyObject* index = PyNumber_Index(value.ptr());
  if (!index) {
    PyErr_Clear();
    raise_type_error(name, "an int", value);
  }
  py::int_ number = py::reinterpret_steal<py::int_>(index);
  int overflow = 0;
  long long n = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  // 2**31 fits a long long and fails the comparison with INT_MAX; 2**70 does not fit, and then n
  // is -1, so only overflow tells.
  if (overflow || n < INT_MIN || n > INT_MAX) {
    raise_value_error(std::string(name) +
                      " must lie between -2147483648 and 2147483647: " + repr_of(value));
  }
  return static_cast<int>(n);
}

bool flag_argument(py::handle value, const char* name) {
  // Only a real bool will do, not 1 or numpy's own bool type. True is a single object, so
  // comparing pointers is enough.
  if (!PyBool_Check(value.ptr())) raise_type_error(name, "True or False", value);
  return value.ptr() == Py_True;
}

std::string text_argument(py::handle value, const char* name) {
  // Checked here because bytes_of_text would also let bytes through.
  if (!PyUnicode_Check(value.ptr())) raise_type_error(name, "str", value);
  return bytes_of_text(value, name);
}

// The labels or label lines of the vectors, as bytes: each str as it stands, anything else
// (numpy's numbers, a DataFrame's index) as str() gives it; none given, the row numbers 1 to
// count as a vector file of the rows would number them. A sequence of another length is left
// to the core's check, which names both counts.
static std::vector<std::string> texts_of(py::handle texts, const char* what, int count) {
  std::vector<std::string> result;
  if (texts.is_none()) {
    for (int row = 1; row <= count; ++row) result.push_back(std::to_string(row));
    return result;
  }
  // A str is itself iterable: "abc" would otherwise become the three labels a, b and c.
  if (PyUnicode_Check(texts.ptr()) || PyBytes_Check(texts.ptr())) {
    PyErr_Format(PyExc_TypeError, "%s must be a sequence of str, not a single %s", what,
                 Py_TYPE(texts.ptr())->tp_name);
    throw py::error_already_set();
  }
  PyObject* items = PyObject_GetIter(texts.ptr());
  if (!items) {
    PyErr_Clear();
    PyErr_Format(PyExc_TypeError, "%s must be a sequence of str or None, not %s", what,
                 Py_TYPE(texts.ptr())->tp_name);
    throw py::error_already_set();
  }
  for (py::handle text : py::reinterpret_steal<py::iterator>(items)) {
    if (PyUnicode_Check(text.ptr()) || PyBytes_Check(text.ptr())) {
      result.push_back(bytes_of_text(text, what));
    } else {
      result.push_back(bytes_of_text(py::str(text), what));
    }
  }
  return result;
}

// The values pointer leads into the array's buffer, so it is valid only while held.array, kept
// beside it, holds that array alive. If float_rows made no copy, later writes to the caller's
// array show through.
static held_values held(py::handle values, bool one_vector = false) {
  held_values held;
  held.array = float_rows(values, one_vector);
  held.vectors.count = static_cast<int>(held.array.shape(0));
  held.vectors.length = static_cast<int>(held.array.shape(1));
  held.vectors.values = static_cast<const float*>(held.array.data());
  return held;
}

held_values labelled_values(py::handle values, py::handle labels) {
  held_values result = held(values);
  result.vectors.labels = texts_of(labels, "labels", result.vectors.count);
  return result;
}

held_values values_of_lines(py::handle values, py::handle label_lines) {
  held_values result = held(values);
  result.vectors.label_lines = texts_of(label_lines, "label lines", result.vectors.count);
  size_t count = result.vectors.label_lines.size();
  // The labels come from the lines, so the lines' count is the one to name.
  if (count != static_cast<size_t>(result.vectors.count)) {
    raise_value_error(std::to_string(count) + " label lines for " +
                      std::to_string(result.vectors.count) + " vectors");
  }
  // Runs after the count check, so there is exactly one label for each vector.
  for (const std::string& line : result.vectors.label_lines) {
    result.vectors.labels.push_back(label_of_line(line));
  }
  return result;
}

// The labels are the row numbers from 0, as Python indexes them: three rows get "0", "1" and "2",
// where texts_of would count from 1.
held_values unlabelled_values(py::handle values, bool one_vector) {
  held_values result = held(values, one_vector);
  result.vectors.labels.reserve(static_cast<size_t>(result.vectors.count));
  for (int row = 0; row < result.vectors.count; ++row) {
    result.vectors.labels.push_back(std::to_string(row));
  }
  return result;
}

// A bound as vecview and vecps store -l and -u: a float, refused when it is not finite.
static float bound_of(py::handle bound, const char* name) {
  double given = PyFloat_AsDouble(bound.ptr());
  // -1 is both the error return and a legal bound, so only a pending exception tells them apart.
  if (given == -1 && PyErr_Occurred()) {
    PyErr_Clear();
    raise_type_error(name, "a number or None", bound);
  }
  float value = static_cast<float>(given);
  // Tested after narrowing, so that 1e39, finite as a double but infinite as a float, is refused
  // along with nan and inf.
  if (!std::isfinite(value))
    raise_value_error("Bound \"" + repr_of(bound) + "\" is not a finite number");
  return value;
}

// None leaves the bound's given flag untouched, which keeps a missing bound distinct from one of
// 0.
value_scale bounds_of(py::handle lower, py::handle upper) {
  value_scale scale;
  if (!lower.is_none()) {
    scale.lower = bound_of(lower, "lower");
    scale.lower_given = true;
  }
  if (!upper.is_none()) {
    scale.upper = bound_of(upper, "upper");
    scale.upper_given = true;
  }
  return scale;
}

picture_request request_of(py::handle format_argument, py::handle adapter) {
  std::string format = text_argument(format_argument, "format");
  picture_request request;
  request.adapter = text_argument(adapter, "adapter");
  // The format is compared without regard to case. For "svg" nothing is assigned, so the request
  // keeps the format it was constructed with.
  if (strcasecmp(format.c_str(), "png") == 0) {
    request.format = picture_format::png;
  } else if (strcasecmp(format.c_str(), "svg") != 0) {
    raise_value_error("format must be \"svg\" or \"png\", not \"" + format + "\"");
  }
  return request;
}

// Built from the string's length, so the null bytes inside a PNG do not cut it short.
py::bytes picture_bytes(const std::string& bytes) {
  return py::bytes(bytes);
}
