#include "clusterview/clusterview.h"

int main(int argc, char** argv) {
  return clusterview_main(argc, argv);
}
