// The scaling of each value column on its own, computed in double precision and rounded to a
// 32-bit float only at the end.
//   fit_scale     the scale of one column's values: for range its smallest and largest value,
//                 for z its mean and standard deviation (the sample's, divided by n - 1);
//                 constant when every value is the same
//   scaled_value  (x - offset) / divisor rounded to float; 0 on a constant column, never a
//                 division by zero; with none the value as it was read
#pragma once

#include <cstddef>

enum class scaling_method { none, range, z };

struct column_scale {
  scaling_method method = scaling_method::none;
  double offset = 0;   // range: the smallest value; z: the mean
  double divisor = 1;  // range: largest minus smallest; z: the standard deviation
  double smallest = 0, largest = 0;
  bool constant = false;
};

column_scale fit_scale(scaling_method method, const double* values, size_t count, size_t stride);
float scaled_value(const column_scale& scale, float as_read, double wide);
