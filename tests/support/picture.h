// Reads the PNG pictures that the screen programs write under BGI_PNG, for the tests.
//   read_png       the picture as 8-bit RGB, or an empty image (width 0) when it cannot be read
//   write_png      the picture as an 8-bit RGB PNG file; false when it cannot be written
//   register_rgb   the RGB that a colour register value r, g, b on the 0..63 scale is written as
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct rgb {
  uint8_t red, green, blue;
  bool operator==(const rgb&) const = default;
};

struct picture {
  int width = 0;
  int height = 0;
  std::vector<rgb> pixels;  // row by row from the top
  rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

picture read_png(const std::string& path);
bool write_png(const std::string& path, const picture& image);

inline rgb register_rgb(int red, int green, int blue) {
  auto scale = [](int v) { return static_cast<uint8_t>((v * 255 + 31) / 63); };
  return {scale(red), scale(green), scale(blue)};
}
