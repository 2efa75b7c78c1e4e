// Python's arguments as the core takes them, and the core's results as Python values.
//   held_values        the vectors of one call (vector_values) with the numpy array whose floats
//                      they point to, held for as long as the call runs
//   float_rows         anything numpy turns into a 2-D float array, as a C-contiguous aligned
//                      float32 array: the same array when it is one already (no copy), else a
//                      converted copy. ValueError for another shape, complex numbers, more rows
//                      or columns than an int counts, and values that are finite but beyond
//                      float32's range (row and column named); NaN and infinities are left to
//                      the core's check, which names them the same way
//   labelled_values    the values with their labels: one word each, as a vector file's
//                      labels are
//   values_of_lines    the values with whole label lines, each label the line's first word
//   unlabelled_values  the values alone, each vector labelled with its row number (0, 1, ...)
//                      for the reports that name a vector
//   bytes_of_text      a str as the bytes it stands for: UTF-8, with surrogateescape so that a
//                      label that was read from bytes that are not UTF-8 gives them back
//   text_of_bytes      the reverse: bytes as str, surrogateescape for what is not UTF-8
//   bytes_of_path      a path (str, bytes or os.PathLike) as the file system's bytes
//   int_argument       an int argument within the range that the programs' options take (C's
//                      int), ValueError naming the argument and the range otherwise
//   bounds_of          lower and upper (None or a float) as vecview's and vecps's -l and -u
//   request_of         a picture's format ("svg" or "png") and adapter
//   picture_bytes      a picture's bytes as Python bytes
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include "library/vector_tools.h"

struct held_values {
  pybind11::array array;
  vector_tools::vector_values vectors;
};

pybind11::array float_rows(pybind11::handle values);
held_values labelled_values(pybind11::handle values, pybind11::handle labels);
held_values values_of_lines(pybind11::handle values, pybind11::handle label_lines);
held_values unlabelled_values(pybind11::handle values);
std::string bytes_of_text(pybind11::handle text, const char* what);
pybind11::str text_of_bytes(const std::string& bytes);
std::string bytes_of_path(pybind11::handle path);
int int_argument(pybind11::handle value, const char* name);
vector_tools::value_scale bounds_of(pybind11::handle lower, pybind11::handle upper);
vector_tools::picture_request request_of(const std::string& format, const std::string& adapter);
pybind11::bytes picture_bytes(const std::string& bytes);
