#include "clusterview/driver.h"

#include "clusterview/clusterview.h"
#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/help.h"
#include "common/output_file.h"

static const char clusterview_usage[] =
    "\nMerge Clustering Viewer\n\nPart of the vector tools\n\nSyntax: %s file\n";

static const char clusterview_help[] =
    "Usage: %s file\n"
    "\n"
    "Merges the two closest groups of the vectors of a vector file again and again\n"
    "(single linkage on sums of squared differences) and shows the tree of the\n"
    "merges with the labels. Its progress goes to the standard output.\n"
    "\n"
    "Arguments:\n"
    "  file       the vector file (required)\n"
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
    "Exit status:\n"
    "  0  the picture was shown or written\n"
    "  1  an error, reported on the standard error stream, or the usage text\n";

static const line_reader_settings reader_settings{comment_rule::whole_line,
                                                  "Bestand \"%s\" niet gevonden"};

int clusterview_main(int argc, char** argv) {
  take_reserve_block();
  share_allocator_pool();
  set_program_name(argv[0], name_case::as_typed);
  usage_text = clusterview_usage;
  answer_help_request(argc, argv, "clusterview", clusterview_help);
  if (argc != 2) usage_exit();
  const char* file_name = argv[1];

  vector_table table;
  table.layout = table_layout::references;
  load_vector_file(table, file_name, reader_settings);
  float largest;
  merge_plan plan = order_pass(table, file_name, stdout, &largest);
  show_tree(table, plan, largest);
  close_standard_output();
  return 0;
}
