#include "common/allocation.h"
#include "vecps/vecps.h"

int main(int argc, char** argv) {
  return run_checked(run_vecps, argc, argv);
}
