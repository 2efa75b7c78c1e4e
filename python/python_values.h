// Python's arguments as the core takes them, and the core's results as Python values.
//   held_values        the vectors of one call (vector_values) with the numpy array whose floats
//                      they point to, held for as long as the call runs
//   float_rows         anything numpy turns into a 2-D float array (or a 1-D one, one vector,
//                      where one_vector allows it), as a C-contiguous aligned float32 array of
//                      the machine's byte order: the same array when it is one already (no
//                      copy), else a converted copy. ValueError for another shape, complex numbers,
//                      more rows or columns than an int counts, and values that are finite but
//                      beyond float32's range (row and column named); NaN and infinities are left
//                      to the core's check, which names them the same way
//   labelled_values    the values with their labels: one word each, as a vector file's
//                      labels are; labels that are not str are taken as str() gives them, and
//                      None gives the row numbers 1 to N
//   values_of_lines    the values with whole label lines, each label the line's first word
//                      (None and what is not str as for labelled_values)
//   unlabelled_values  the values alone (one vector as a 1-D array too, where one_vector allows
//                      it), each vector labelled with its row number (0, 1, ...) for the reports
//                      that name a vector
//   bytes_of_text      a str as the bytes it stands for: UTF-8, with surrogateescape so that a
//                      label that was read from bytes that are not UTF-8 gives them back
//   text_of_bytes      the reverse: bytes as str, surrogateescape for what is not UTF-8
//   bytes_of_path      a path (str, bytes or os.PathLike) as the file system's bytes
//   raise_errno        OSError of the system's error number, as Python's open raises it
//                      (FileNotFoundError, PermissionError, ...), naming path
//   check_readable     the file's own error as Python's open would raise it, before a reader's
//                      report in the programs' words
//   int_argument       an int argument within the range that the programs' options take (C's
//                      int), ValueError naming the argument and the range otherwise; TypeError
//                      naming the argument for what is no integer
//   flag_argument      True or False, TypeError naming the argument otherwise
//   text_argument      a str argument as bytes, TypeError naming the argument otherwise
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

pybind11::array float_rows(pybind11::handle values, bool one_vector);
held_values labelled_values(pybind11::handle values, pybind11::handle labels);
held_values values_of_lines(pybind11::handle values, pybind11::handle label_lines);
held_values unlabelled_values(pybind11::handle values, bool one_vector = false);
std::string bytes_of_text(pybind11::handle text, const char* what);
pybind11::str text_of_bytes(const std::string& bytes);
std::string bytes_of_path(pybind11::handle path);
[[noreturn]] void raise_errno(pybind11::handle path, int error);
void check_readable(pybind11::handle path, const std::string& name);
int int_argument(pybind11::handle value, const char* name);
bool flag_argument(pybind11::handle value, const char* name);
std::string text_argument(pybind11::handle value, const char* name);
vector_tools::value_scale bounds_of(pybind11::handle lower, pybind11::handle upper);
vector_tools::picture_request request_of(pybind11::handle format, pybind11::handle adapter);
pybind11::bytes picture_bytes(const std::string& bytes);
