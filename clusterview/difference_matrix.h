// The storage of the plain clustering passes, with the matrix of squared differences between
// the vectors: what clusterview ran before fast_merges, kept for the tests and the benchmark.
//   allocate_matrix         the matrix rows, order_copy, group_positions and the merge records
//                           for n vectors, each block through checked_malloc
//   fill_difference_matrix  every cell (i, j) of the file order, diagonal included; one dot on
//                           the progress stream per row (nullptr for none)
#pragma once

#include <cstdio>

#include "clusterview/merge_clustering.h"
#include "common/vector_file.h"

struct clustering_storage {
  float** difference_matrix = nullptr;        // n rows of n, indexed by ordinal
  vector_entry** order_copy = nullptr;        // n references, the work copy of the table order
  group_position* group_positions = nullptr;  // n records, by group number
  merge_record* merges = nullptr;             // n - 1 records of the display pass
};

clustering_storage allocate_matrix(int count);
void fill_difference_matrix(const vector_table& table, float** matrix, FILE* progress);
