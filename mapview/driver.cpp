#include "mapview/driver.h"

#include "common/diagnostics.h"
#include "common/help.h"
#include "mapview/mapview.h"

static const char mapview_usage[] =
    "\nKohonen Map Viewer\n\n"
    "Part of the vector tools"
    "\n\nSyntax: %s basename\n";

int run_mapview(int argc, char** argv) {
  set_program_name(argv[0], name_case::upper);
  usage_text = mapview_usage;
  answer_help_request(argc, argv, "mapview");
  if (argc != 2) usage_exit();
  show_map(map_sources_of(argv[1]));
  return 0;
}
