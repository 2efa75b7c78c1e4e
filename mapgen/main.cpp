#include <new>

#include "common/allocation.h"
#include "mapgen/driver.h"

int main(int argc, char** argv) {
  // The standard library's containers report a failed allocation by throwing; it ends the
  // program as the checked allocation does.
  try {
    return run_mapgen(argc, argv);
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}
