// The command line of vecps: -i file, -c, -l and -u bounds of the value scale.
//   read_chart_options  the options in command-line order, the later value winning; the usage
//                      text without words, and the error report for a bad word or a missing -i
#pragma once

#include "common/value_scale.h"

struct chart_options {
  const char* file_name = nullptr;
  bool circles = false;
  value_scale scale;  // only the bounds and their given flags are set here
};

chart_options read_chart_options(int argc, char** argv);
