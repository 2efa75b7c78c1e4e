/*
 * Hands run_vecview to run_checked, whose result becomes the exit status.
 */
#include "common/program_main.h"
#include "vecview/driver.h"

int main(int argc, char** argv) {
  return run_checked(run_vecview, argc, argv);
}
