/*
 * Runs clusterview_main through run_checked, whose result becomes the exit status.
 */
#include "clusterview/driver.h"
#include "common/program_main.h"

int main(int argc, char** argv) {
  return run_checked(clusterview_main, argc, argv);
}
