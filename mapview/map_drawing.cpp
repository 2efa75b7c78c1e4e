/*
 * Paints the map in layers, later ones over earlier ones. draw_borders has to come first, as it
 * returns the geometry that places the links, frame and labels.
 */
#include "mapview/map_drawing.h"

#include "bgi/graphics.h"
#include "mapview/map_borders.h"
#include "mapview/map_geometry.h"
#include "mapview/map_labels.h"
#include "mapview/map_links.h"

static void draw_frame(const map_geometry& map) {
  int side = map.size * map.cell;
  setlinestyle(SOLID_LINE, 0xFFFF, NORM_WIDTH);
  setcolor(10);
  moveto(map.x0, map.y0);
  lineto(map.x0 + side, map.y0);
  // Screen y grows downwards, so the top edge is y0 - side.
  lineto(map.x0 + side, map.y0 - side);
  lineto(map.x0, map.y0 - side);
  lineto(map.x0, map.y0);
}

void draw_map(const map_sources& sources) {
  map_geometry map = draw_borders(sources.dif);
  draw_links(sources.spn, map);
  draw_frame(map);
  setcolor(15);
  settextjustify(CENTER_TEXT, CENTER_TEXT);
  draw_labels(sources.top, map);
}
