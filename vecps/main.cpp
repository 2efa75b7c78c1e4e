/*
 * Runs run_vecps through run_checked, whose result is the exit status.
 */
#include "common/program_main.h"
#include "vecps/driver.h"

int main(int argc, char** argv) {
  return run_checked(run_vecps, argc, argv);
}
