// The PNG back end. The file holds only the header, the pixel rows and the end, so the same
// picture always gives the same bytes; it is formed in memory, then written complete or not at
// all.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "bgi/back_ends.h"
#include "bgi/screen_state.h"
#include "common/replace_file.h"

namespace {

// The framebuffer as RGB rows, each colour number as its register shows it.
std::vector<unsigned char> rgb_rows() {
  std::vector<unsigned char> rgb(static_cast<size_t>(bgi_screen.width) * bgi_screen.height * 3);
  for (size_t i = 0; i < bgi_screen.pixels.size(); ++i) {
    shown_rgb(bgi_screen.pixels[i], &rgb[3 * i]);
  }
  return rgb;
}

// libpng's own messages would go to the standard error stream before the program's report;
// a failure returns to the setjmp below instead, and a warning changes nothing in the file.
[[noreturn]] void png_failed(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void png_warned(png_structp, png_const_charp) {}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  std::string* out = static_cast<std::string*>(png_get_io_ptr(png));
  out->append(reinterpret_cast<const char*>(data), length);
}
void no_flush(png_structp) {}

// No object with a destructor may live between setjmp and a longjmp of libpng.
bool write_rows(std::string* out, png_bytep* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_failed, png_warned);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, append_bytes, no_flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(bgi_screen.width),
               static_cast<png_uint_32>(bgi_screen.height), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool png_picture(std::string* out) {
  std::vector<unsigned char> rgb = rgb_rows();
  std::vector<png_bytep> rows(static_cast<size_t>(bgi_screen.height));
  for (int y = 0; y < bgi_screen.height; ++y) {
    rows[static_cast<size_t>(y)] = rgb.data() + static_cast<size_t>(y) * bgi_screen.width * 3;
  }
  out->clear();
  if (!write_rows(out, rows.data())) {
    errno = ENOMEM;
    return false;
  }
  return true;
}

bool write_png_picture(const char* path) {
  std::string png;
  if (!png_picture(&png)) return false;
  replacement file;
  if (!open_replacement(path, &file)) return false;
  if (fwrite(png.data(), 1, png.size(), file.file) != png.size()) {
    abandon_replacement(&file);
    return false;
  }
  return commit_replacement(&file);
}
