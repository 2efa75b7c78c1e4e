// The straightforward searches that mapgen and clusterview ran before, on a vector file, for
// the scale benchmark: the full distance matrix and the repeated search over all pairs.
//   plain_searches tree FILE      mapgen's spanning tree (no files written)
//   plain_searches cluster FILE   clusterview's ordering pass and display pass
// Prints the number of links or merges found.
#include <cstdio>
#include <cstring>
#include <vector>

#include "clusterview/difference_matrix.h"
#include "clusterview/merge_clustering.h"
#include "common/allocation.h"
#include "common/diagnostics.h"
#include "common/vector_file.h"
#include "mapgen/spanning_tree.h"

static const line_reader_settings settings{comment_rule::whole_line,
                                           "Bestand \"%s\" niet gevonden"};

static void run_tree(const char* name) {
  vector_table table;
  load_vector_file(table, name, settings);
  int n = table.count;
  std::vector<const float*> values(n);
  // Cells as on a 2 x 2 map, so that links are written.
  std::vector<int> cell_x(n), cell_y(n);
  for (int i = 0; i < n; ++i) {
    values[i] = table.entries[i].values;
    cell_x[i] = 1 + i % 2;
    cell_y[i] = 1 + i / 2 % 2;
  }
  tree_input input{n, table.length, values.data(), cell_x.data(), cell_y.data()};
  float* matrix = checked_array<float>(static_cast<size_t>(n) * n);
  int* groups = checked_array<int>(static_cast<size_t>(n));
  tree_distances(input, matrix);
  tree_result tree = spanning_tree(input, matrix, groups);
  printf("%zu links\n", tree.links.size());
}

static void run_cluster(const char* name) {
  vector_table table;
  table.layout = table_layout::references;
  load_vector_file(table, name, settings);
  clustering_storage storage = allocate_matrix(table.count);
  fill_difference_matrix(table, storage.difference_matrix, nullptr);
  float largest;
  order_leaves(table.refs, table.count, storage.difference_matrix, storage.order_copy, &largest,
               nullptr);
  int merges = display_merges(table.refs, table.count, storage.difference_matrix,
                              storage.group_positions, storage.merges);
  printf("%d merges\n", merges);
}

int main(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  if (argc != 3 || (strcmp(argv[1], "tree") != 0 && strcmp(argv[1], "cluster") != 0)) {
    fprintf(stderr, "usage: %s tree|cluster FILE\n", argv[0]);
    return 1;
  }
  if (strcmp(argv[1], "tree") == 0) {
    run_tree(argv[2]);
  } else {
    run_cluster(argv[2]);
  }
  return 0;
}
