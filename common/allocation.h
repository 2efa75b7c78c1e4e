// Checked allocation: blocks that are never null. On failure the reserve block is released and
// the error report "Out of memory" is thrown. A request for 0 bytes fails the same way.
//   take_reserve_block  first step of main in the programs that allocate through these calls
//   checked_malloc, checked_realloc, checked_strdup
//   checked_array<T>    count elements of T, the byte count computed without overflow
#pragma once

#include <cstddef>
#include <cstdint>

void take_reserve_block();
void* checked_malloc(size_t size);
void* checked_realloc(void* block, size_t size);
char* checked_strdup(const char* text);
[[noreturn]] void out_of_memory();

template <typename T>
T* checked_array(size_t count) {
  if (count > SIZE_MAX / sizeof(T)) out_of_memory();
  return static_cast<T*>(checked_malloc(count * sizeof(T)));
}
