/*
 * Hands the command line to run_mapreport through run_checked and returns its result as the exit
 * status.
 */
#include "common/program_main.h"
#include "mapreport/driver.h"

int main(int argc, char** argv) {
  return run_checked(run_mapreport, argc, argv);
}
