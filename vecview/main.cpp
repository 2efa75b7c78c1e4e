#include "common/allocation.h"
#include "vecview/driver.h"

int main(int argc, char** argv) {
  return run_checked(run_vecview, argc, argv);
}
