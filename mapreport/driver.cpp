/*
 * Takes a run from the command line to the finished page. The options are read first, then the
 * vector file and the map set, and match_vectors ties the two together before map_report_page
 * turns them into one string. Writing that string is the last step, so an input that is refused
 * earlier ends the run with the output file untouched.
 */
#include "mapreport/driver.h"

#include <string>

#include "common/diagnostics.h"
#include "common/file_set.h"
#include "common/help.h"
#include "common/options.h"
#include "library/map_set_reading.h"
#include "mapreport/report_page.h"
#include "mapview/map_files.h"

static const char mapreport_usage[] =
    "\n"
    "Map report\n"
    "\n"
    "Part of the vector tools\n"
    "\n"
    "Syntax: %s -i file.vec -m base -o page.html [-t title]\n"
    "  -i: the vector file that the map was trained on\n"
    "  -m: the base name of mapgen's files (mapgen -i file.vec -o base)\n"
    "  -o: the HTML page to write: one file, complete or absent, that needs nothing else\n"
    "  -t: the page's title (default: the vector file's name)\n"
    "The page shows the map's neighbour differences, each cell's vectors and the spanning\n"
    "tree, one map per value, the merge tree of the vectors cut into groups, a search by\n"
    "label and the vectors' values; each picture can be saved as SVG.\n"
    "Exit status: 0 when the page is written, 1 on an error (the page is then not written).\n";

static const option_scheme scheme{"-", false, "Invalid option '%s'"};

struct report_options {
  const char* input = nullptr;
  const char* base = nullptr;
  const char* output = nullptr;
  const char* title = nullptr;
};

// Goes through the arguments once; option_argument gets i by address, so that the loop can go on
// behind an option's argument. When an option is given twice, the later one counts.
static report_options read_options(int argc, char** argv) {
  report_options options;
  for (int i = 1; i < argc; ++i) {
    switch (option_letter(scheme, argv, i)) {
      case 'i':
        options.input = option_argument(argc, argv, &i);
        break;
      case 'm':
        options.base = option_argument(argc, argv, &i);
        break;
      case 'o':
        options.output = option_argument(argc, argv, &i);
        break;
      case 't':
        options.title = option_argument(argc, argv, &i);
        break;
      default:
        unknown_option(scheme, argv[i]);
    }
  }
  // The title is not required here: run_mapreport falls back on the input's name.
  if (!options.input || !options.base || !options.output) usage_exit();
  return options;
}

int run_mapreport(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  usage_text = mapreport_usage;
  answer_help_request(argc, argv, "mapreport", {mapreport_usage});
  report_options options = read_options(argc, argv);
  vector_values vectors = read_vector_values(options.input);
  trained_map map = read_map_set(options.base);
  // This has to come before map_report_page, because read_map_set leaves map.rows empty and
  // match_vectors fills it.
  match_vectors(map, vectors, options.input, map_file_name(options.base, "TOP").c_str());
  report_request request;
  request.title = options.title ? options.title : options.input;
  request.value_names = value_names_of(options.input);
  std::string page = map_report_page(map, vectors, request);
  // The entry points at page, which must stay alive until write_complete_files returns.
  file_bytes file{options.output, &page};
  write_complete_files(&file, 1);
  return 0;
}
