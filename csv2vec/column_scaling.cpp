/*
 * Fits the offset and divisor of one column from strided doubles, then maps single numbers through
 * them. The scale is fitted first over the whole column and passed unchanged to scaled_value for
 * each number.
 */
#include "csv2vec/column_scaling.h"

#include <cmath>

column_scale fit_scale(scaling_method method, const double* values, size_t count, size_t stride) {
  column_scale scale;
  scale.method = method;
  if (count == 0) return scale;
  scale.smallest = scale.largest = values[0];
  double sum = 0;
  for (size_t i = 0; i < count; ++i) {
    double x = values[i * stride];
    if (x < scale.smallest) scale.smallest = x;
    if (x > scale.largest) scale.largest = x;
    sum += x;
  }
  scale.constant = scale.smallest == scale.largest;
  if (method == scaling_method::range) {
    scale.offset = scale.smallest;
    scale.divisor = scale.largest - scale.smallest;
  } else if (method == scaling_method::z && !scale.constant) {
    // A lone value is constant already, so count - 1 is at least 1 below.
    double mean = sum / static_cast<double>(count);
    double squares = 0;
    for (size_t i = 0; i < count; ++i) {
      double d = values[i * stride] - mean;
      squares += d * d;
    }
    scale.offset = mean;
    scale.divisor = std::sqrt(squares / static_cast<double>(count - 1));
    // Values so close together that the squares of their deviations underflow.
    if (scale.divisor == 0) scale.constant = true;
  }
  return scale;
}

float scaled_value(const column_scale& scale, float as_read, double wide) {
  // Asked before constant, which fit_scale also sets under none: a column of tens stays 10.
  if (scale.method == scaling_method::none) return as_read;
  if (scale.constant) return 0;
  return static_cast<float>((wide - scale.offset) / scale.divisor);
}
