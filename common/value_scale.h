// The value scale: data bounds collected in a first pass, bounds fixed from them and from the
// user's -l and -u, values mapped linearly onto [0, 1] with clamping.
//   note_value      first pass, every value in file order
//   fix_bounds      once after the first pass; a scale of zero width ends with an error report
//   scale_value     second pass; v in the precision the program converted it
//   scaling_report  the text of the scaling report
//   parse_bound     a -l or -u argument as atof reads it, stored as a float; a bound that is not
//                   finite ends with the report "Bound \"%s\" is not a finite number"
#pragma once

#include <string>

struct value_scale {
  float data_min = 3.37e38f;
  float data_max = -3.37e38f;
  float lower = 0;
  float upper = 0;
  bool lower_given = false;
  bool upper_given = false;
};

void note_value(value_scale& scale, float v);
void fix_bounds(value_scale& scale);
float scale_value(const value_scale& scale, double v);
std::string scaling_report(const value_scale& scale);
float parse_bound(const char* text);
