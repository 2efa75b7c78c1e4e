// Checked allocation: blocks that are never null. On failure the reserve block is released and
// the error report "Out of memory" is thrown. A request for 0 bytes fails the same way.
//   take_reserve_block  first step of main in the programs that allocate through these calls
//   share_allocator_pool  every thread allocates from one pool of the allocator, so that a team
//                       of threads needs little more address space than one thread: called
//                       at the start of the programs that run a worker team
//   checked_malloc, checked_realloc, checked_strdup
//   checked_array<T>    count elements of T, the byte count computed without overflow
//   run_checked         runs a program's main: an error report that it throws is written to the
//                       standard error stream and its status returned; a failed allocation of
//                       the standard library's containers, which throw std::bad_alloc, ends it
//                       as the checked allocation does
#pragma once

#include <cstddef>
#include <cstdint>

void take_reserve_block();
void share_allocator_pool();
void* checked_malloc(size_t size);
void* checked_realloc(void* block, size_t size);
char* checked_strdup(const char* text);
[[noreturn]] void out_of_memory();
int run_checked(int (*program)(int argc, char** argv), int argc, char** argv);

template <typename T>
T* checked_array(size_t count) {
  if (count > SIZE_MAX / sizeof(T)) out_of_memory();
  return static_cast<T*>(checked_malloc(count * sizeof(T)));
}
