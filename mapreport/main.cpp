#include "common/allocation.h"
#include "mapreport/mapreport.h"

int main(int argc, char** argv) {
  return run_checked(run_mapreport, argc, argv);
}
