/*
 * Moves pictures between PNG files and packed RGB rows in memory through libpng's simplified
 * interface.
 */
#include "tests/support/picture.h"

#include <png.h>

#include <cstring>

picture read_png(const std::string& path) {
  picture result;
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  // A failure here or below returns the picture with width 0, which callers test for.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return result;
  // Whatever the file holds, libpng converts to three bytes a pixel, the layout of rgb, so the
  // vector serves as its buffer.
  image.format = PNG_FORMAT_RGB;
  std::vector<rgb> pixels(static_cast<size_t>(image.width) * image.height);
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return result;
  }
  result.width = static_cast<int>(image.width);
  result.height = static_cast<int>(image.height);
  result.pixels = std::move(pixels);
  return result;
}

bool write_png(const std::string& path, const picture& image) {
  png_image header;
  memset(&header, 0, sizeof header);
  header.version = PNG_IMAGE_VERSION;
  header.width = static_cast<png_uint_32>(image.width);
  header.height = static_cast<png_uint_32>(image.height);
  header.format = PNG_FORMAT_RGB;
  return png_image_write_to_file(&header, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
}
