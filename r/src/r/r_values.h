// R values as the core's and back.
//   held_values      vectors for a core call (vector_values.h) over floats that the record
//                    holds: an R matrix is column by column, the core's table row by row
//   values_of        a numeric matrix, with labels (a character vector) or none: then each
//                    row's number, from 1. A finite value beyond a float's range is refused
//                    here, with its row and column counted as the core counts them (from 0);
//                    what else the core refuses is left to its report
//   map_of           the trained map of a vt_som object (the fields that vt_som gives it)
//   object_fields    the fields of a vt_som object for a trained map
//   integer_of       a whole number within int's range, or an R error naming the argument
#pragma once

#include <Rcpp.h>

#include <string>
#include <vector>

#include "library/vector_tools.h"

struct held_values {
  std::vector<float> floats;
  vector_tools::vector_values vectors;
};

held_values values_of(const Rcpp::NumericMatrix& x, SEXP labels);
vector_tools::trained_map map_of(const Rcpp::List& object);
Rcpp::List object_fields(const vector_tools::trained_map& map);
int integer_of(SEXP value, const char* name);
