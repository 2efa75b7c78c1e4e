#include "clusterview/clusterview.h"

#include <cstdio>

#include "clusterview/dendrogram.h"
#include "clusterview/difference_matrix.h"
#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/graphics_screen.h"
#include "common/vector_file.h"

static const line_reader_settings reader_settings{comment_rule::whole_line,
                                                  "Bestand \"%s\" niet gevonden"};

int clusterview_main(int argc, char** argv) {
  take_reserve_block();
  set_program_name(argv[0], name_case::as_typed);
  usage_text = "\nMerge Clustering Viewer\n\nPart of the vector tools\n\nSyntax: %s file\n";
  before_error_report = close_graphics_screen;
  if (argc != 2) usage_exit();
  const char* file_name = argv[1];

  vector_table table;
  table.layout = table_layout::references;
  load_vector_file(table, file_name, reader_settings);
  clustering_storage storage = allocate_matrix(table.count);
  int longest = longest_label_length(table);

  fputs("Calculating Sums of Square Differences", stdout);
  fill_difference_matrix(table, storage.difference_matrix, stdout);
  fputs("Sorting", stdout);
  float largest_merge_distance;
  if (!order_leaves(table.refs, table.count, storage.difference_matrix, storage.order_copy,
                    &largest_merge_distance, stdout)) {
    error_exit("file \"%s\"\nVectors too far apart: sum of squared differences of 3.37e38 or more",
               file_name);
  }
  int merge_count = display_merges(table.refs, table.count, storage.difference_matrix,
                                   storage.group_positions, storage.merges);
  draw_dendrogram(table, longest, storage.merges, merge_count, largest_merge_distance);
  return 0;
}
