/*
 * Runs run_mapview through run_checked and returns its result as exit status.
 */
#include "common/program_main.h"
#include "mapview/driver.h"

int main(int argc, char** argv) {
  return run_checked(run_mapview, argc, argv);
}
