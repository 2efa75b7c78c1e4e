/*
 * Holds each thread's screen and result code, gives a newly opened screen its start-up state, and
 * cuts boxes to its bounds. initgraph calls reset_screen once an adapter is chosen; the pixels
 * then hold colour numbers, which become colours only through the palette and the registers.
 * closegraph sets width and height to 0, so clip_to_screen then lets nothing through.
 */
#include "bgi/screen_state.h"

#include <algorithm>
#include <cstring>

thread_local screen_state bgi_screen;
thread_local int bgi_result = grOk;

namespace {

// The registers that colour numbers 0 to 15 select by default on a 16-colour screen.
const signed char default_registers[16] = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

// Register bits: 0 blue, 1 green, 2 red at two thirds; 3 blue, 4 green, 5 red at one third.
void set_default_registers() {
  for (int r = 0; r < 64; ++r) {
    // Register 20 is binary 010100: bit 2 gives red 42 and bit 4 gives green 21, so it holds (42,
    // 21, 0).
    int red = ((r >> 2) & 1) * 42 + ((r >> 5) & 1) * 21;
    int green = ((r >> 1) & 1) * 42 + ((r >> 4) & 1) * 21;
    int blue = (r & 1) * 42 + ((r >> 3) & 1) * 21;
    bgi_screen.registers[r][0] = static_cast<unsigned char>(red);
    bgi_screen.registers[r][1] = static_cast<unsigned char>(green);
    bgi_screen.registers[r][2] = static_cast<unsigned char>(blue);
  }
}

}  // namespace

void reset_screen(int width, int height, int max_color) {
  bgi_screen.width = width;
  bgi_screen.height = height;
  bgi_screen.max_color = max_color;
  bgi_screen.pixels.assign(static_cast<size_t>(width) * height, 0);
  set_default_registers();
  bgi_screen.palette.size = static_cast<unsigned char>(max_color + 1);
  memset(bgi_screen.palette.colors, 0, sizeof bgi_screen.palette.colors);
  if (max_color == MAXCOLORS) {
    memcpy(bgi_screen.palette.colors, default_registers, sizeof default_registers);
  } else {
    // Two colours: black and white.
    bgi_screen.palette.colors[1] = 63;
  }
  bgi_screen.color = max_color;
  bgi_screen.fill_pattern = SOLID_FILL;
  bgi_screen.fill_color = max_color;
  bgi_screen.line_style = SOLID_LINE;
  bgi_screen.thickness = NORM_WIDTH;
  bgi_screen.horizontal = LEFT_TEXT;
  bgi_screen.vertical = TOP_TEXT;
  bgi_screen.current_x = 0;
  bgi_screen.current_y = 0;
}

// A box wholly outside ends with crossed edges: on a 640 wide screen, left 700 and right 710
// become 700 and 639, hence false.
bool clip_to_screen(screen_box& box) {
  box.left = std::max(box.left, 0LL);
  box.top = std::max(box.top, 0LL);
  box.right = std::min(box.right, static_cast<long long>(bgi_screen.width) - 1);
  box.bottom = std::min(box.bottom, static_cast<long long>(bgi_screen.height) - 1);
  return box.left <= box.right && box.top <= box.bottom;
}
