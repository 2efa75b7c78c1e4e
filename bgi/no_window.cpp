// The stand-in for the window back end in a build without SDL2: pictures go to files only.
#include <string>

#include "bgi/back_ends.h"

bool open_window(int, int, std::string* reason) {
  *reason = "this build shows no window";
  return false;
}

int wait_in_window() {
  return 0;
}

void close_window() {}
