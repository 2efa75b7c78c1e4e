/*
 * Wraps malloc, realloc and strdup so that a failure goes through out_of_memory, which frees a
 * spare 1024-byte block before it throws, so that the report's own strings can find memory.
 */
#include "common/allocation.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/diagnostics.h"

// One block for the whole process: the first failure on any thread releases it.
static std::atomic<void*> reserve_block{nullptr};

void take_reserve_block() {
  free(reserve_block.exchange(malloc(1024)));
}

void out_of_memory() {
  // The exchange gives the block to one thread only, so two threads that fail together cannot free
  // it twice.
  free(reserve_block.exchange(nullptr));
  error_exit("Out of memory");
}

void* checked_malloc(size_t size) {
  void* block = size ? malloc(size) : nullptr;
  if (!block) out_of_memory();
  return block;
}

void* checked_realloc(void* block, size_t size) {
  void* resized = size ? realloc(block, size) : nullptr;
  if (!resized) out_of_memory();
  return resized;
}

char* checked_strdup(const char* text) {
  char* copy = strdup(text);
  if (!copy) out_of_memory();
  return copy;
}
