#include "screen/graphics_screen.h"

#include <cerrno>
#include <cstdlib>

#include "bgi/graphics.h"
#include "common/allocation.h"
#include "common/diagnostics.h"

thread_local int graphics_open = 0;

const palette_row mapview_palette[16] = {
    {0, 0, 0},    {4, 4, 4},    {8, 8, 8},    {12, 12, 12}, {16, 16, 16}, {20, 20, 20},
    {24, 24, 24}, {28, 28, 28}, {32, 32, 32}, {36, 36, 36}, {40, 40, 40}, {44, 44, 44},
    {48, 48, 48}, {52, 52, 52}, {56, 56, 56}, {63, 63, 63},
};

const palette_row vecview_palette[16] = {
    {0, 0, 0},    {0, 0, 21},   {0, 0, 31},   {0, 0, 42},   {21, 0, 42},  {31, 0, 42},
    {42, 0, 42},  {53, 0, 42},  {63, 0, 42},  {63, 21, 42}, {63, 31, 42}, {63, 42, 42},
    {63, 53, 42}, {63, 63, 42}, {63, 63, 53}, {63, 63, 63},
};

void open_graphics_screen(const char* colour_message) {
  registerbgidriver(EGAVGA_driver);
  const char* driver_directory = getenv("BGI");
  int driver = DETECT;
  int mode;
  bgi_window_title = program_name;
  initgraph(&driver, &mode, driver_directory);
  int result = graphresult();
  if (result != grOk) {
    error_exit(
        "%s\n\nEnvironment variable BGI can be used to point to\ndirectory where graphic driver "
        "files are to be found",
        grapherrormsg(result));
  }
  graphics_open = 1;
  if (colour_message && getmaxcolor() < 15) error_exit("%s", colour_message);
}

void load_palette(const palette_row table[16], palette_rows rows) {
  palettetype palette;
  getpalette(&palette);
  for (int i = 0; i < 16; ++i) {
    if (rows == palette_rows::up_to_maxcolor && i > getmaxcolor()) break;
    setrgbpalette(palette.colors[i], table[i].red, table[i].green, table[i].blue);
  }
}

void wait_for_key() {
  // What the library reported for the drawing calls before is not examined: only the key
  // wait's own result counts.
  graphresult();
  bioskey(0);
  int reason = errno;
  // The PNG back end writes its picture at this moment; a failure to do so is reported, and one
  // for want of memory as the run out of memory, as every other allocation reports it.
  int result = graphresult();
  if (result == grIOerror && reason == ENOMEM) out_of_memory();
  if (result != grOk) error_exit("%s", grapherrormsg(result));
}

void close_graphics_screen() {
  if (graphics_open != 1) return;
  closegraph();
  graphics_open = 0;
}
