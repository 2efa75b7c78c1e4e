#include "common/allocation.h"
#include "mapview/mapview.h"

int main(int argc, char** argv) {
  return run_checked(run_mapview, argc, argv);
}
