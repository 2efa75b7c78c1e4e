/*
 * Reads the argument words from left to right into viewer_options, so a later -l or -u replaces an
 * earlier one. Option arguments are fetched through the loop index, which is passed by pointer so
 * that a word used as an argument is not examined as an option.
 */
#include "vecview/command_line.h"

#include "common/diagnostics.h"
#include "common/options.h"
#include "common/value_scale.h"

static const option_scheme scheme{"-/", true, "Ongeldige parameter '%s'"};

viewer_options read_viewer_options(int argc, char** argv) {
  viewer_options options;
  // argc counts the program name, so below 2 there is no word to read.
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
        options.scale.lower = parse_bound(option_argument(argc, argv, &i));
        options.scale.lower_given = true;
        break;
      case 'U':
        options.scale.upper = parse_bound(option_argument(argc, argv, &i));
        options.scale.upper_given = true;
        break;
      default:
        unknown_option(scheme, argv[i]);
    }
  }
  if (!options.file_name) error_exit("Bestandsnaam ontbreekt");
  return options;
}
