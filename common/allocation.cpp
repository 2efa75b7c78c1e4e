#include "common/allocation.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/diagnostics.h"

static void* reserve_block;

void take_reserve_block() {
  reserve_block = malloc(1024);
}

// The allocator would give each thread that allocates a pool of its own, 64 MiB of address
// space apiece: under a limit of the address space (ulimit -v) a team then runs out where one
// thread has room. The workers allocate seldom, so sharing the one pool costs them nothing.
void share_allocator_pool() {
  mallopt(M_ARENA_MAX, 1);
}

void out_of_memory() {
  free(reserve_block);
  reserve_block = nullptr;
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

int run_checked(int (*program)(int argc, char** argv), int argc, char** argv) {
  try {
    return program(argc, argv);
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}
