#include "common/allocation.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "common/diagnostics.h"

static void* reserve_block;

void take_reserve_block() {
  reserve_block = malloc(1024);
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
