#include "vecview/vecview.h"

int main(int argc, char** argv) {
  return run_vecview(argc, argv);
}
