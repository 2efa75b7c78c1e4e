// The heap sort of the output stage and its two comparisons. Equal keys end in the order that
// the sift steps give; the sort is not stable, and the same input always gives the same order.
//   heap_sort         sorts count records of size bytes in place, ascending by compare
//   difference_order  by value: the sign of a.value - b.value in float
//   place_order       by cell_x, then cell_y, then the labels byte by byte
#pragma once

#include <cstddef>

struct difference_entry {
  float value;
  int x, y;
  char border;  // 'r': (x, y) and (x + 1, y); 'u': (x, y) and (x, y + 1)
};

void heap_sort(void* records, size_t count, size_t size, int (*compare)(const void*, const void*));
int difference_order(const void* a, const void* b);
int place_order(const void* a, const void* b);
