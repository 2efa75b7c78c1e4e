#include "clusterview/driver.h"
#include "common/allocation.h"

int main(int argc, char** argv) {
  return run_checked(clusterview_main, argc, argv);
}
