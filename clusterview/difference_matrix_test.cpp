/*
 * Checks the matrix and its progress dots on a table small enough to work out by hand, and the
 * storage for a single vector.
 */
#include "clusterview/difference_matrix.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "clusterview/test_tables.h"
#include "common/allocation.h"

namespace {

TEST(DifferenceMatrix, HoldsEveryPairBothWaysWithOneDotPerRow) {
  vector_table table = make_table({{0, 0}, {3, 4}, {1, -1}});
  clustering_storage storage = allocate_matrix(3);
  char* text = nullptr;
  size_t size = 0;
  FILE* progress = open_memstream(&text, &size);
  fill_difference_matrix(table, storage.difference_matrix, progress);
  // The stream must be closed before text and size are read, as buffered output may not have
  // reached them.
  fclose(progress);
  EXPECT_EQ(std::string(text, size), "...\n");
  free(text);
  // Sums of squares, no root taken: (3,4) to (1,-1) gives 4 + 25 = 29.
  float expected[3][3] = {{0, 25, 2}, {25, 0, 29}, {2, 29, 0}};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) EXPECT_EQ(storage.difference_matrix[i][j], expected[i][j]);
  }
}

TEST(DifferenceMatrix, OneVectorNeedsNoMergeRecords) {
  clustering_storage storage = allocate_matrix(1);
  EXPECT_NE(storage.difference_matrix[0], nullptr);
  EXPECT_EQ(storage.merges, nullptr);
}

}  // namespace
