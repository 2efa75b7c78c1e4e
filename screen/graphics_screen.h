// The graphics screen of the three screen programs: start-up with its colour test, the palette
// tables and their loading, the key wait and the close. Linked only into the screen programs.
//   graphics_open          1 while the thread's screen is in graphics mode
//   open_graphics_screen   opens the screen or ends with the start-up report; a colour message
//                          (nullptr for none) is the report for fewer than 16 colours
//   load_palette           loads the 16-row table into the colour registers
//   wait_for_key           one key press, read and discarded
//   close_graphics_screen  leaves graphics mode when it is open; may be called any number of
//                          times
//   screen_scope           closes the screen when the scope ends, however it ends: an error
//                          report passing through closes the screen before it is written
#pragma once

struct palette_row {
  int red, green, blue;  // 0..63
};

enum class palette_rows {
  all_16,          // mapview: exactly the 16 rows
  up_to_maxcolor,  // vecview: colour numbers 0 to getmaxcolor(), asked again before each row
};

extern thread_local int graphics_open;
extern const palette_row mapview_palette[16];
extern const palette_row vecview_palette[16];

void open_graphics_screen(const char* colour_message);
void load_palette(const palette_row table[16], palette_rows rows);
void wait_for_key();
void close_graphics_screen();

struct screen_scope {
  screen_scope() = default;
  ~screen_scope() { close_graphics_screen(); }
  screen_scope(const screen_scope&) = delete;
  screen_scope& operator=(const screen_scope&) = delete;
};
