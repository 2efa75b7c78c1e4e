#include "mapview/mapview.h"

#include "common/diagnostics.h"
#include "common/help.h"
#include "mapview/map_drawing.h"
#include "screen/graphics_screen.h"

int run_mapview(int argc, char** argv) {
  set_program_name(argv[0], name_case::upper);
  usage_text =
      "\nKohonen Map Viewer\n\n"
      "Part of the vector tools"
      "\n\nSyntax: %s basename\n";
  answer_help_request(argc, argv, "mapview");
  screen_scope screen;
  if (argc != 2) usage_exit();
  open_graphics_screen("16 colors required");
  load_palette(mapview_palette, palette_rows::all_16);
  draw_map(argv[1]);
  wait_for_key();
  close_graphics_screen();
  return 0;
}
