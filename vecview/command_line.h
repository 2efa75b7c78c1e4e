// The command line of vecview: -i file, -t, -l and -u bounds of the value scale.
//   read_viewer_options  the options in command-line order, each examined word upper-cased in
//                      place, the later value winning; the usage text without words, and the
//                      error report for a bad word or a missing -i
#pragma once

#include "common/value_scale.h"

struct viewer_options {
  const char* file_name = nullptr;
  bool text_mode = false;
  value_scale scale;  // only the bounds and their given flags are set here
};

viewer_options read_viewer_options(int argc, char** argv);
