/*
 * Runs run_mapgen through run_checked, whose result is the exit status.
 */
#include "common/program_main.h"
#include "mapgen/driver.h"

int main(int argc, char** argv) {
  return run_checked(run_mapgen, argc, argv);
}
