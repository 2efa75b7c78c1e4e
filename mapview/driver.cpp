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
    "  base       the base name that mapgen was given with -o (required)\n"
    "  --help     this text\n"
    "  --version  the version\n"
    "\n"
    "Environment:\n"
    "  BGI_PNG      a file name: no window opens; the picture is written to that file\n"
    "               as a PNG picture and the program ends at once\n"
    "  BGI_SVG      a file name: the picture is written to that file as an SVG\n"
    "               drawing, beside the PNG picture or instead of it\n"
    "  BGI_ADAPTER  the screen: vga (640 by 480, 16 colours; the default), ega (640\n"
    "               by 350, 16 colours) or cga (640 by 200, 2 colours)\n"
    "  Without BGI_PNG and BGI_SVG the picture is shown in a window on the display\n"
    "  (DISPLAY or WAYLAND_DISPLAY) until a key is pressed or the window is closed.\n"
    "\n"
    "Files:\n"
    "  base.dif  the map size and the differences of side-by-side cells (required)\n"
    "  base.spn  the links of the spanning tree (without it the picture has none)\n"
    "  base.top  every vector's cell and label (required)\n"
    "  Upper-case names (base.DIF) are taken first where they exist.\n"
    "\n"
    "Exit status:\n"
    "  0  the picture was shown or written\n"
    "  1  an error, reported on the standard error stream, or the usage text\n";

int run_mapview(int argc, char** argv) {
  set_program_name(argv[0], name_case::upper);
  usage_text = mapview_usage;
  answer_help_request(argc, argv, "mapview", mapview_help);
  if (argc != 2) usage_exit();
  show_map(map_sources_of(argv[1]));
  return 0;
}
