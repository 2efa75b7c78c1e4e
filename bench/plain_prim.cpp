// The floor for clusterview's sums of squared differences on one processor: a plain Prim tree
// over a vector file, with each pair's distance as squared_distance gives it (the difference
// rounded to float, the square and the sum in double, the sum rounded to float at every step,
// in component order, no fused multiply-adds), the vectors kept column by column so that one
// vector's distances to all the others run side by side. One thread, no tricks beyond that.
//   plain_prim FILE    prints the tree's number of links, its total length and the seconds
//                      that the tree took (reading the file left out)
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "common/diagnostics.h"
#include "common/vector_file.h"

static const line_reader_settings settings{comment_rule::whole_line,
                                           "Bestand \"%s\" niet gevonden"};

int main(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  if (argc != 2) {
    fprintf(stderr, "usage: %s FILE\n", argv[0]);
    return 1;
  }
  vector_table table;
  try {
    load_vector_file(table, argv[1], settings);
  } catch (const error_report& report) {
    fputs(report_text(report).c_str(), stderr);
    return report.status;
  }
  size_t n = static_cast<size_t>(table.count), length = static_cast<size_t>(table.length);
  auto start = std::chrono::steady_clock::now();
  // Column k holds component k of every vector not yet in the tree, in slots 0 .. left - 1.
  std::vector<float> columns(n * length);
  for (size_t i = 0; i < n; ++i) {
    for (size_t k = 0; k < length; ++k) columns[k * n + i] = table.entries[i].values[k];
  }
  std::vector<float> key(n, INFINITY), sums(n), joined(length);
  size_t left = n, links = 0;
  double total = 0;
  // The tree starts with the vector in the last slot; each step moves the vector that joins
  // into the last slot and leaves it out.
  for (;;) {
    --left;
    for (size_t k = 0; k < length; ++k) joined[k] = columns[k * n + left];
    if (left == 0) break;
    for (size_t j = 0; j < left; ++j) sums[j] = 0;
    for (size_t k = 0; k < length; ++k) {
      const float* column = &columns[k * n];
      float value = joined[k];
      for (size_t j = 0; j < left; ++j) {
        double difference = static_cast<float>(value - column[j]);
        sums[j] = static_cast<float>(static_cast<double>(sums[j]) + difference * difference);
      }
    }
    size_t best = 0;
    for (size_t j = 0; j < left; ++j) {
      key[j] = std::fmin(key[j], sums[j]);
      if (key[j] < key[best]) best = j;
    }
    ++links;
    total += key[best];
    // The joining vector to the last slot.
    size_t last = left - 1;
    for (size_t k = 0; k < length; ++k) std::swap(columns[k * n + best], columns[k * n + last]);
    std::swap(key[best], key[last]);
  }
  std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  printf("%zu links, length %.6g, %.3f s\n", links, total, took.count());
  return 0;
}
