/*
 * Walks the words once, filling chart_options as it goes, and checks for the required file name
 * only after the last word.
 */
#include "vecps/command_line.h"

#include "common/diagnostics.h"
#include "common/options.h"
#include "common/value_scale.h"

static const option_scheme scheme{"-", false, "Invalid option '%s'"};

chart_options read_chart_options(int argc, char** argv) {
  chart_options options;
  if (argc < 2) usage_exit();
  for (int i = 1; i < argc; ++i) {
    switch (option_letter(scheme, argv, i)) {
      case 'c':
        options.circles = true;
        break;
      case 'i':
        // The index goes by address, so that option_argument can move it past a word it uses up.
        options.file_name = option_argument(argc, argv, &i);
        break;
      case 'l':
        options.scale.lower = parse_bound(option_argument(argc, argv, &i));
        // The flag tells a given bound of 0 from no bound.
        options.scale.lower_given = true;
        break;
      case 'u':
        options.scale.upper = parse_bound(option_argument(argc, argv, &i));
        options.scale.upper_given = true;
        break;
      default:
        unknown_option(scheme, argv[i]);
    }
  }
  if (!options.file_name) error_exit("Naam input-file ontbreekt");
  return options;
}
