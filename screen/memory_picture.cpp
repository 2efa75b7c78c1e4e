/*
 * Checks the adapter name, then runs the callback inside nested scopes that unwind in reverse
 * order, also when an exception passes.
 */
#include "screen/memory_picture.h"

#include <strings.h>

#include "bgi/memory_screen.h"
#include "common/diagnostics.h"
#include "screen/graphics_screen.h"

void check_adapter(const std::string& adapter) {
  // An empty name passes and reaches screen.adapter unchanged, as does "VGA" in its own letter
  // case.
  if (adapter.empty()) return;
  for (const char* name : {"vga", "ega", "cga"}) {
    if (strcasecmp(adapter.c_str(), name) == 0) return;
  }
  error_exit("Adapter \"%s\" unknown: it may be vga, ega or cga", adapter.c_str());
}

std::string draw_in_memory(const picture_request& request, const char* program,
                           void (*session)(void* context), void* context) {
  check_adapter(request.adapter);
  program_name_scope name(program, usage_text);
  memory_screen screen;
  screen.adapter = request.adapter;
  screen.png = request.format == picture_format::png;
  screen.svg = request.format == picture_format::svg;
  memory_screen_scope in_memory(screen);
  {
    screen_scope open;
    session(context);
  }
  return screen.png ? screen.png_bytes : screen.svg_bytes;
}
