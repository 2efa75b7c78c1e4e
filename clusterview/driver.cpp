/*
 * Runs the program from the command line to the tree on the screen. The table, the merge plan and
 * the largest distance are locals of the main function, handed from step to step: loading fills
 * the table, the ordering pass makes the plan from it, and the display takes all three.
 */
#include "clusterview/driver.h"

#include "clusterview/clusterview.h"
#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/help.h"
#include "common/program_main.h"
#include "common/standard_streams.h"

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
    "  file       the vector file (required)\n";

static const char clusterview_help_tail[] =
    "\n"
    "Exit status:\n"
    "  0  the picture was shown or written\n";

static const line_reader_settings reader_settings{comment_rule::whole_line,
                                                  "Bestand \"%s\" niet gevonden"};

int clusterview_main(int argc, char** argv) {
  take_reserve_block();
  share_allocator_pool();
  set_program_name(argv[0], name_case::as_typed);
  usage_text = clusterview_usage;
  // Comes before the count check: a lone help option also makes argc 2 and would otherwise be
  // taken as the file name.
  answer_help_request(
      argc, argv, "clusterview",
      {clusterview_help, long_options_help, screen_environment_help, threads_environment_help,
       screen_display_help, clusterview_help_tail, error_status_help});
  if (argc != 2) usage_exit();
  const char* file_name = argv[1];

  vector_table table;
  table.layout = table_layout::references;
  load_vector_file(table, file_name, reader_settings);
  // Has no value until order_pass writes it through the pointer, so show_tree can only follow that
  // call.
  float largest;
  output_file out = standard_output();
  merge_plan plan = order_pass(table, file_name, &out, &largest);
  show_tree(table, plan, largest);
  close_standard_output();
  return 0;
}
