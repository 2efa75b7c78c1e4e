/*
 * Walks the arguments once, turning each option letter into a field of converter_options. Words
 * with a fixed meaning go through delimiter_of and method_of, which end the run on a bad one; the
 * input, the columns and the label are stored as given.
 */
#include "csv2vec/command_line.h"

#include <cstring>

#include "common/diagnostics.h"
#include "common/options.h"

static const option_scheme scheme{"-", false, "Invalid option '%s'"};

// A character, or "tab" or "\t" for the tab that a shell makes hard to type. A quote or a line
// break cannot separate fields.
static char delimiter_of(const char* text) {
  // The second word is a backslash and a t, two characters, as a shell passes it on from single
  // quotes.
  if (strcmp(text, "tab") == 0 || strcmp(text, "\\t") == 0) return '\t';
  // The length comes first: strchr would also find the ending NUL of an empty text.
  if (strlen(text) == 1 && !strchr("\"\r\n", text[0])) return text[0];
  error_exit("Delimiter \"%s\" is not one character other than a quote (-d ';', -d tab)", text);
}

static scaling_method method_of(const char* text) {
  if (strcmp(text, "range") == 0) return scaling_method::range;
  if (strcmp(text, "z") == 0) return scaling_method::z;
  if (strcmp(text, "none") == 0) return scaling_method::none;
  error_exit("Scaling \"%s\" is not range, z or none", text);
}

converter_options read_command_line(int argc, char** argv) {
  converter_options options;
  if (argc < 2) usage_exit();
  for (int i = 1; i < argc; ++i) {
    switch (option_letter(scheme, argv, i)) {
      case 'i':
        // option_argument gets i by address, so that the loop goes on after a value in a word of
        // its own.
        options.input = option_argument(argc, argv, &i);
        break;
      case 'o':
        options.output = option_argument(argc, argv, &i);
        break;
      case 'd':
        options.delimiter = delimiter_of(option_argument(argc, argv, &i));
        break;
      case 'H':
        options.header = header_rule::present;
        break;
      case 'N':
        options.header = header_rule::absent;
        break;
      case 'c':
        options.values = option_argument(argc, argv, &i);
        break;
      case 'l':
        options.label = option_argument(argc, argv, &i);
        break;
      case 's':
        options.method = method_of(option_argument(argc, argv, &i));
        break;
      case 'm': {
        const char* missing = option_argument(argc, argv, &i);
        if (strcmp(missing, "drop") != 0)
          error_exit("Missing values \"%s\": only -m drop", missing);
        options.drop = true;
        break;
      }
      default:
        unknown_option(scheme, argv[i]);
    }
  }
  // Asked after the loop, as -i may stand anywhere; a bad option is therefore reported before a
  // missing -i.
  if (!options.input) error_exit("The input file is missing: give -i file.csv");
  return options;
}
