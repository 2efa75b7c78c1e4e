#include "vecps/vecps.h"

int main(int argc, char** argv) {
  return run_vecps(argc, argv);
}
