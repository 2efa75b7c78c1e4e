// A screen program's picture as bytes, for a library call: the program's screen session (start-up
// through open_graphics_screen, drawing, key wait) run on an in-memory screen of the calling
// thread, so that calls on several threads at once each draw their own.
//   picture_format   the file that BGI_PNG or BGI_SVG would write
//   picture_request  the format and the adapter: "vga", "ega" or "cga" (any letter case), "" for
//                    vga, as BGI_ADAPTER takes them
//   check_adapter    the error report for an adapter of another name
//   draw_in_memory   runs session(context) under the program's name (its error reports, the SVG
//                    title) on an in-memory screen and returns the picture's bytes, the same as
//                    the file of the program run with that name; the screen is closed when it
//                    returns or an error report or a stop passes
#pragma once

#include <string>

enum class picture_format { png, svg };

struct picture_request {
  picture_format format = picture_format::svg;
  std::string adapter;
};

void check_adapter(const std::string& adapter);
std::string draw_in_memory(const picture_request& request, const char* program,
                           void (*session)(void* context), void* context);
