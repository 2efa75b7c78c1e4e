/*
 * Passes coordinates from dendrogram_geometry to the drawing calls; the graphics screen must
 * already be open, since its size and font set the layout.
 */
#include "clusterview/dendrogram.h"

#include <string>

#include "bgi/graphics.h"
#include "clusterview/dendrogram_geometry.h"
#include "screen/graphics_screen.h"

void draw_dendrogram(const vector_table& table, int longest_label_length,
                     const merge_record* merges, int merge_count, float largest_merge_distance) {
  settextjustify(RIGHT_TEXT, CENTER_TEXT);
  // Only the label length is passed in, so a string of that many blanks is measured for the column
  // width.
  std::string blanks(static_cast<size_t>(longest_label_length), ' ');
  dendrogram_geometry geometry = make_dendrogram_geometry(
      textwidth(blanks.c_str()), getmaxx(), getmaxy(), table.count, largest_merge_distance);
  for (int i = 0; i < table.count; ++i) {
    pixel_point at = label_point(geometry, i);
    outtextxy(at.x, at.y, table.refs[i]->label);
  }
  for (int m = 0; m < merge_count; ++m) {
    pixel_line lines[3];
    merge_lines(geometry, merges[m], lines);
    for (const pixel_line& l : lines) line(l.from.x, l.from.y, l.to.x, l.to.y);
  }
  wait_for_key();
  close_graphics_screen();
}
