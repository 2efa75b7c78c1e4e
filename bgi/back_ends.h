// The back ends that show the framebuffer; each is a file of its own.
//   write_png_picture  the framebuffer as an 8-bit RGB PNG file, colours as the registers show
//                      them; false when the file cannot be written
//   open_window        a window for a screen of the given size on the display that the
//                      environment names, or false (with the reason)
//   wait_in_window     shows the picture until a key (not a lone modifier) or the close button;
//                      returns the key's code
//   close_window
#pragma once

#include <string>

bool write_png_picture(const char* path);
bool open_window(int width, int height, std::string* reason);
int wait_in_window();
void close_window();
