// A list that grows by doubling and, instead of ending the program when it cannot grow, marks
// itself failed: the lists that worker threads fill, where only the caller may end the program.
//   add_item    appends an item, or sets failed when there is no room for it
//   free_items  releases the storage; the list is empty afterwards
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

template <typename T>
struct growing_list {
  T* items = nullptr;
  size_t count = 0, capacity = 0;
  bool failed = false;
};

template <typename T>
void add_item(growing_list<T>& list, const T& item) {
  if (list.count == list.capacity) {
    size_t capacity = list.capacity ? 2 * list.capacity : 256;
    void* grown =
        capacity <= SIZE_MAX / sizeof(T) ? realloc(list.items, capacity * sizeof(T)) : nullptr;
    if (!grown) {
      list.failed = true;
      return;
    }
    list.items = static_cast<T*>(grown);
    list.capacity = capacity;
  }
  list.items[list.count++] = item;
}

template <typename T>
void free_items(growing_list<T>& list) {
  free(list.items);
  list = growing_list<T>{};
}
