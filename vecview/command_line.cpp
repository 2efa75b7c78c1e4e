#include "vecview/command_line.h"

#include <cmath>

#include "common/diagnostics.h"
#include "common/numbers.h"
#include "common/options.h"

static const option_scheme scheme{"-/", true, "Ongeldige parameter '%s'"};

// A bound as atof reads it, stored as a float. A bound that is not a finite float leaves the
// scale without a value for any cell, so it is refused.
static float bound_value(const char* text) {
  float bound = static_cast<float>(parse_atof(text));
  if (!std::isfinite(bound)) error_exit("Bound \"%s\" is not a finite number", text);
  return bound;
}

viewer_options read_command_line(int argc, char** argv) {
  viewer_options options;
  if (argc < 2) usage_exit();
  for (int i = 1; i < argc; ++i) {
    switch (option_letter(scheme, argv, i)) {
      case 'I':
        options.file_name = option_argument(argc, argv, &i);
        break;
      case 'T':
        options.text_mode = true;
        break;
      case 'L':
        options.scale.lower = bound_value(option_argument(argc, argv, &i));
        options.scale.lower_given = true;
        break;
      case 'U':
        options.scale.upper = bound_value(option_argument(argc, argv, &i));
        options.scale.upper_given = true;
        break;
      default:
        unknown_option(scheme, argv[i]);
    }
  }
  if (!options.file_name) error_exit("Bestandsnaam ontbreekt");
  return options;
}
