/*
 * Gathers the smallest and largest value of the data, settles the two ends of the scale and maps
 * values between them onto 0 to 1. The value_scale passed along holds all the state: note_value
 * fills the data bounds, fix_bounds turns them and the given bounds into lower and upper, and
 * scale_value and scaling_report then only read them.
 */
#include "common/value_scale.h"

#include <cmath>
#include <cstdio>

#include "common/append_format.h"
#include "common/diagnostics.h"
#include "common/numbers.h"

// The first value has to replace both starting bounds, so the two tests are independent. A NaN
// fails both and leaves the bounds alone.
void note_value(value_scale& scale, float v) {
  if (v > scale.data_max) scale.data_max = v;
  if (v < scale.data_min) scale.data_min = v;
}

void fix_bounds(value_scale& scale) {
  // Equal data get half a unit on each side: all 3 becomes 2.5 to 3.5, and the scale then runs
  // from 0 to 3.5.
  if (scale.data_min == scale.data_max) {
    scale.data_min = static_cast<float>(static_cast<double>(scale.data_min) - 0.5);
    scale.data_max = static_cast<float>(static_cast<double>(scale.data_max) + 0.5);
  }
  // The computed range always covers 0 to 1, also when no value was noted.
  float computed_lower = scale.data_min < 0 ? scale.data_min : 0.0f;
  float computed_upper = scale.data_max > 1 ? scale.data_max : 1.0f;
  if (!scale.lower_given) scale.lower = computed_lower;
  if (!scale.upper_given) scale.upper = computed_upper;
  // Crossed bounds are both dropped, even if just one was given: -l 20 on data from 0 to 10 gives
  // 0 to 10.
  if (scale.lower > scale.upper) {
    scale.lower = computed_lower;
    scale.upper = computed_upper;
  }
  // Equal bounds leave the quotient of scale_value without a value: refuse them here, before
  // anything is drawn or written.
  if (scale.lower == scale.upper) {
    error_exit("Lower and upper bound are both %f: the scale has no width", scale.lower);
  }
}

// Needs the bounds of fix_bounds, as a fresh scale has zero width. A NaN passes both clamps and is
// returned.
float scale_value(const value_scale& scale, double v) {
  float s = static_cast<float>((v - static_cast<double>(scale.lower)) /
                               (static_cast<double>(scale.upper) - scale.lower));
  if (s < 0) return 0;
  if (s > 1) return 1;
  return s;
}

std::string scaling_report(const value_scale& scale) {
  std::string report;
  // The data bounds may be the widened ones: all 3 with -u 3 reports 3 to 3.5 as mapped to 1.
  if (scale.data_min < scale.lower) {
    append_format(report, "Scaling: [%f, %f] -> 0\n", scale.data_min, scale.lower);
  }
  append_format(report, "Scaling: [%f, %f] -> [0, 1]\n", scale.lower, scale.upper);
  if (scale.upper < scale.data_max) {
    append_format(report, "Scaling: [%f, %f] -> 1\n", scale.upper, scale.data_max);
  }
  return report;
}

// A bound that is not a finite float leaves the scale without a value for any cell.
float parse_bound(const char* text) {
  // Tested after the narrowing, since 1e39 is finite as a double but not as a float.
  float bound = static_cast<float>(parse_atof(text));
  if (!std::isfinite(bound)) error_exit("Bound \"%s\" is not a finite number", text);
  return bound;
}
