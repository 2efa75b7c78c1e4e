// The stand-in for the PNG back end in a build without libpng: pictures as SVG drawings only.
// A PNG asked for fails when the picture is written, with the reason "not supported".
#include <cerrno>
#include <string>

#include "bgi/back_ends.h"

bool png_picture(std::string*) {
  errno = ENOTSUP;
  return false;
}

bool write_png_picture(const char*) {
  errno = ENOTSUP;
  return false;
}
