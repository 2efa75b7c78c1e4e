/*
 * Sorts fixed-size records in place with a binary heap, and supplies comparisons for difference
 * entries and for vector entries. One loop both builds the heap and empties it, sharing the same
 * sift.
 */
#include "mapgen/heap_sort.h"

#include <cstdlib>
#include <cstring>

#include "common/allocation.h"
#include "common/vector_file.h"

void heap_sort(void* records, size_t count, size_t size, int (*compare)(const void*, const void*)) {
  if (count < 2) return;
  char* base = static_cast<char*>(records);
  // Records are numbered from 1.
  auto record = [&](size_t i) { return base + (i - 1) * size; };
  char* held = static_cast<char*>(checked_malloc(size));
  size_t l = count / 2 + 1;
  size_t r = count;
  while (r > 1) {
    // While l > 1 the heap is still being built from the last parent down; afterwards l stays 1
    // and each pass moves the greatest record to the end.
    if (l > 1) {
      --l;
    } else {
      memcpy(held, record(1), size);
      memcpy(record(1), record(r), size);
      memcpy(record(r), held, size);
      --r;
    }
    memcpy(held, record(l), size);
    size_t i = l;
    size_t j = 2 * l;
    while (j <= r) {
      if (j < r && compare(record(j), record(j + 1)) < 0) ++j;
      if (compare(held, record(j)) < 0) {
        // The child moves up into the gap; the held record is written once, after its place is
        // found.
        memcpy(record(i), record(j), size);
        i = j;
        j *= 2;
      } else {
        break;
      }
    }
    memcpy(record(i), held, size);
  }
  free(held);
}

int difference_order(const void* a, const void* b) {
  float d = static_cast<const difference_entry*>(a)->value -
            static_cast<const difference_entry*>(b)->value;
  // Returning the sign keeps a difference such as 0.3 from truncating to 0.
  if (d < 0) return -1;
  return d > 0 ? 1 : 0;
}

int place_order(const void* a, const void* b) {
  const vector_entry& p = *static_cast<const vector_entry*>(a);
  const vector_entry& q = *static_cast<const vector_entry*>(b);
  if (p.cell_x != q.cell_x) return p.cell_x - q.cell_x;
  if (p.cell_y != q.cell_y) return p.cell_y - q.cell_y;
  return strcmp(p.label, q.label);
}
