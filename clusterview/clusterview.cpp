#include "clusterview/clusterview.h"

#include <cstdio>

#include "clusterview/dendrogram.h"
#include "clusterview/dendrogram_geometry.h"
#include "clusterview/fast_merges.h"
#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/graphics_screen.h"
#include "common/help.h"
#include "common/output_file.h"
#include "common/vector_file.h"
#include "common/worker_team.h"

static const line_reader_settings reader_settings{comment_rule::whole_line,
                                                  "Bestand \"%s\" niet gevonden"};

int clusterview_main(int argc, char** argv) {
  take_reserve_block();
  share_allocator_pool();
  set_program_name(argv[0], name_case::as_typed);
  usage_text = "\nMerge Clustering Viewer\n\nPart of the vector tools\n\nSyntax: %s file\n";
  answer_help_request(argc, argv, "clusterview");
  before_error_report = close_graphics_screen;
  if (argc != 2) usage_exit();
  const char* file_name = argv[1];

  vector_table table;
  table.layout = table_layout::references;
  load_vector_file(table, file_name, reader_settings);
  size_t n = static_cast<size_t>(table.count);
  // The values by file position, which the merges refer to however the table is reordered.
  const float** values = checked_array<const float*>(n);
  for (int i = 0; i < table.count; ++i) values[i] = table.refs[i]->values;
  group_position* group_positions = checked_array<group_position>(n);
  // One vector has no merge; a block of zero bytes would be refused.
  merge_record* merges = n > 1 ? checked_array<merge_record>(n - 1) : nullptr;
  int longest = longest_label_length(table);

  // The spanning forest takes the place of the matrix of all sums, with one dot per vector.
  write_text(stdout, "Calculating Sums of Square Differences");
  worker_team team = start_team(table.count >= 1000 ? available_threads() : 1);
  merge_plan plan =
      plan_merges(values, table.count, table.length, team, stdout, merge_pairs_per_vector * n);
  stop_team(team);
  write_text(stdout, "Sorting");
  float largest_merge_distance;
  if (!fast_order_leaves(table.refs, plan, &largest_merge_distance, stdout)) {
    error_exit("file \"%s\"\nVectors too far apart: sum of squared differences of 3.37e38 or more",
               file_name);
  }
  // The screen opens after the ordering pass, before the display pass finds the merges again.
  open_graphics_screen(nullptr);
  int merge_count = fast_display_merges(table.refs, plan, group_positions, merges);
  draw_dendrogram(table, longest, merges, merge_count, largest_merge_distance);
  close_standard_output();
  return 0;
}
