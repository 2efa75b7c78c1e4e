#include <new>

#include "clusterview/clusterview.h"
#include "common/allocation.h"

int main(int argc, char** argv) {
  // The standard library's containers (the picture's PNG file among them) report a failed
  // allocation by throwing; it ends the program as the checked allocation does.
  try {
    return clusterview_main(argc, argv);
  } catch (const std::bad_alloc&) {
    out_of_memory();
  }
}
