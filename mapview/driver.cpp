/*
 * Turns the command line into one screen session. The program name and usage text are set first,
 * so that they are in place when a help request or a wrong argument count is answered.
 */
#include "mapview/driver.h"

#include "common/diagnostics.h"
#include "common/help.h"
#include "mapview/mapview.h"

static const char mapview_usage[] =
    "\nKohonen Map Viewer\n\n"
    "Part of the vector tools"
    "\n\nSyntax: %s basename\n";

static const char mapview_help[] =
    "Usage: %s base\n"
    "\n"
    "Shows the map that mapgen -o base wrote: its cluster borders, the spanning\n"
    "tree and the labels.\n"
    "\n"
    "Arguments:\n"
    "  base       the base name that mapgen was given with -o (required)\n";

// Kept apart from the first help text because the shared texts on options and screen go between
// the two.
static const char mapview_help_tail[] =
    "\n"
    "Files:\n"
    "  base.dif  the map size and the differences of side-by-side cells (required)\n"
    "  base.spn  the links of the spanning tree (without it the picture has none)\n"
    "  base.top  every vector's cell and label (required)\n"
    "  Upper-case names (base.DIF) are taken first where they exist.\n"
    "\n"
    "Exit status:\n"
    "  0  the picture was shown or written\n";

int run_mapview(int argc, char** argv) {
  set_program_name(argv[0], name_case::upper);
  usage_text = mapview_usage;
  // Must come before the count check: a lone help option also makes argc 2 and would be taken for
  // a base name.
  answer_help_request(argc, argv, "mapview",
                      {mapview_help, long_options_help, screen_environment_help,
                       screen_display_help, mapview_help_tail, error_status_help});
  if (argc != 2) usage_exit();
  // The files are looked up before show_map starts.
  show_map(map_sources_of(argv[1]));
  return 0;
}
