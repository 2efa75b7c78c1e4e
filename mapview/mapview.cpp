#include "mapview/mapview.h"

#include "common/diagnostics.h"
#include "common/help.h"
#include "mapview/map_drawing.h"
#include "screen/graphics_screen.h"

static const char mapview_usage[] =
    "\nKohonen Map Viewer\n\n"
    "Part of the vector tools"
    "\n\nSyntax: %s basename\n";

void show_map(const map_sources& sources) {
  screen_scope screen;
  open_graphics_screen("16 colors required");
  load_palette(mapview_palette, palette_rows::all_16);
  draw_map(sources);
  wait_for_key();
  close_graphics_screen();
}

int run_mapview(int argc, char** argv) {
  set_program_name(argv[0], name_case::upper);
  usage_text = mapview_usage;
  answer_help_request(argc, argv, "mapview");
  if (argc != 2) usage_exit();
  show_map(map_sources_of(argv[1]));
  return 0;
}

static void map_session(void* sources) {
  show_map(*static_cast<const map_sources*>(sources));
}

std::string mapview_picture(const map_sources& sources, const picture_request& request) {
  return draw_in_memory(request, "MAPVIEW", map_session, const_cast<map_sources*>(&sources));
}
