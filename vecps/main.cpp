#include "common/allocation.h"
#include "vecps/driver.h"

int main(int argc, char** argv) {
  return run_checked(run_vecps, argc, argv);
}
