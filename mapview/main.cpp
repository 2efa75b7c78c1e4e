#include "mapview/mapview.h"

int main(int argc, char** argv) {
  return run_mapview(argc, argv);
}
