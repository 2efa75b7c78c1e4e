// The back ends that show the framebuffer; each is a file of its own.
//   png_picture        the framebuffer as the bytes of an 8-bit RGB PNG file, colours as the
//                      registers show them; false (errno set) when it fails
//   write_png_picture  those bytes as a file, written complete or not at all; false (errno set)
//                      when it fails
//   start_svg_picture  begins to note the drawing operations for an SVG picture, on an empty
//                      screen; stop_svg_picture stops and forgets them
//   svg_line, svg_arc, svg_bar, svg_text
//                      note one drawing operation while the noting runs: the geometry that the
//                      primitive draws (end points, corners, arc angles with the end above the
//                      start; a text's first cell and the characters that reach the screen)
//                      and the colour number it draws in
//   svg_picture        the noted operations as the bytes of an SVG drawing, colours as the
//                      registers show them
//   write_svg_picture  those bytes as a file, written complete or not at all; false (errno set)
//                      when it fails
//   open_window        a window for a screen of the given size on the display that the
//                      environment names, or false (with the reason)
//   wait_in_window     shows the picture until a key (not a lone modifier) or the close button;
//                      returns the key's code
//   close_window
#pragma once

#include <string>
#include <vector>

bool png_picture(std::string* out);
bool write_png_picture(const char* path);

void start_svg_picture();
void stop_svg_picture();
void svg_line(long long x1, long long y1, long long x2, long long y2, int color, int thickness,
              bool dotted);
void svg_arc(int x, int y, int start_angle, long long end_angle, int radius, int color,
             int thickness);
void svg_bar(int left, int top, int right, int bottom, int color);
void svg_text(int left, int top, const std::vector<unsigned>& codes, int color);
std::string svg_picture();
bool write_svg_picture(const char* path);

bool open_window(int width, int height, std::string* reason);
int wait_in_window();
void close_window();
