// The state of the graphics layer shared by its files: the framebuffer of colour numbers, the
// colour registers, the palette record and the drawing state.
//   bgi_screen        the thread's screen; its pixels are empty while graphics mode is closed
//   clip_to_screen    the part of a box that lies on the screen: every primitive clips through it
//   put_pixel         one pixel on the screen in a colour number
//   register_of       the colour register that a colour number selects
//   shown_rgb         the red, green and blue (0..255) that a colour number shows through its
//                     register, as every picture file gives them
//   reset_screen      the state after start-up for an adapter of the given size and colours
//   bgi_result        what graphresult reports next
#pragma once

#include <cstddef>
#include <vector>

#include "bgi/graphics.h"

struct screen_state {
  int width = 0;
  int height = 0;
  int max_color = 0;
  std::vector<unsigned char> pixels;  // colour numbers, row by row from the top
  unsigned char registers[64][3];     // red, green, blue on the 0..63 scale
  palettetype palette;
  int color = 0;
  int fill_pattern = SOLID_FILL;
  int fill_color = 0;
  int line_style = SOLID_LINE;
  int thickness = NORM_WIDTH;
  int horizontal = LEFT_TEXT;
  int vertical = TOP_TEXT;
  int current_x = 0;
  int current_y = 0;
};

// Each thread has a screen of its own, so that pictures drawn on two threads at once (library
// calls) never meet; a program draws on its main thread alone.
extern thread_local screen_state bgi_screen;
extern thread_local int bgi_result;

// A box of pixels, corners inclusive. Wide coordinates, so that a primitive reaching past the
// range of int (a thick line at INT_MAX, a text millions of characters long) is still exact.
struct screen_box {
  long long left, top, right, bottom;
};

// The box cut to the screen in place; false when none of it lies there.
bool clip_to_screen(screen_box& box);

// A pixel that clip_to_screen let through.
inline void put_pixel(int x, int y, int color) {
  bgi_screen.pixels[static_cast<size_t>(y) * bgi_screen.width + x] =
      static_cast<unsigned char>(color);
}

inline int register_of(int color) {
  return static_cast<unsigned char>(bgi_screen.palette.colors[color & MAXCOLORS]) & 63;
}

inline void shown_rgb(int color, unsigned char rgb[3]) {
  const unsigned char* shown = bgi_screen.registers[register_of(color)];
  for (int component = 0; component < 3; ++component) {
    rgb[component] = static_cast<unsigned char>((shown[component] * 255 + 31) / 63);
  }
}

void reset_screen(int width, int height, int max_color);
