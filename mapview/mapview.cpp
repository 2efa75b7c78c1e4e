/*
 * One session, from start-up to close, serves both the screen and the picture in memory.
 */
#include "mapview/mapview.h"

#include "common/diagnostics.h"
#include "mapview/map_drawing.h"
#include "screen/graphics_screen.h"

void show_map(const map_sources& sources) {
  screen_scope screen;
  open_graphics_screen("16 colors required");
  load_palette(mapview_palette, palette_rows::all_16);
  draw_map(sources);
  wait_for_key();
  close_graphics_screen();
}

static void map_session(void* sources) {
  show_map(*static_cast<const map_sources*>(sources));
}

std::string mapview_picture(const map_sources& sources, const picture_request& request) {
  // The cast only fits the void* parameter: map_session reads the sources back as const.
  return draw_in_memory(request, "MAPVIEW", map_session, const_cast<map_sources*>(&sources));
}
