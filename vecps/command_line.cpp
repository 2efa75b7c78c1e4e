#include "vecps/command_line.h"

#include <cmath>

#include "common/diagnostics.h"
#include "common/numbers.h"
#include "common/options.h"

static const option_scheme scheme{"-", false, "Invalid option '%s'"};

// A bound as atof reads it, stored as a float. A bound that is not a finite float would give
// the scale an undefined quotient and write "nan" onto the page, so it is refused.
static float bound_value(const char* text) {
  float bound = static_cast<float>(parse_atof(text));
  if (!std::isfinite(bound)) error_exit("Bound \"%s\" is not a finite number", text);
  return bound;
}

chart_options read_command_line(int argc, char** argv) {
  chart_options options;
  if (argc < 2) usage_exit();
  for (int i = 1; i < argc; ++i) {
    switch (option_letter(scheme, argv, i)) {
      case 'c':
        options.circles = true;
        break;
      case 'i':
        options.file_name = option_argument(argc, argv, &i);
        break;
      case 'l':
        options.scale.lower = bound_value(option_argument(argc, argv, &i));
        options.scale.lower_given = true;
        break;
      case 'u':
        options.scale.upper = bound_value(option_argument(argc, argv, &i));
        options.scale.upper_given = true;
        break;
      default:
        unknown_option(scheme, argv[i]);
    }
  }
  if (!options.file_name) error_exit("Naam input-file ontbreekt");
  return options;
}
