/*
 * Runs run_csv2vec through run_checked, whose result is the exit status.
 */
#include "common/program_main.h"
#include "csv2vec/csv2vec.h"

int main(int argc, char** argv) {
  return run_checked(run_csv2vec, argc, argv);
}
