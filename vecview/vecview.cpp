/*
 * Turns scaled values into text lines or screen cells, for the program and for callers that hold
 * the values in memory. Both in-memory calls note every value on the scale, fix the bounds and
 * only then add rows, because a row can be scaled only with final bounds. The vector_rows object
 * carries the drawing position or the collected text from one row to the next.
 */
#include "vecview/vecview.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "common/output_file.h"
#include "screen/graphics_screen.h"
#include "vecview/shades.h"

// The screen, opened only when the first pass found something to draw, sized for the file.
grid_layout open_vecview_screen(const vector_measure& measure, const char* file_name) {
  // An empty grid is refused before the screen opens; the size check has to wait for getmaxx and
  // getmaxy.
  check_drawable(measure, file_name);
  open_graphics_screen("Videokaart met minimaal 16 kleuren vereist");
  grid_layout layout = grid_layout_of(measure, getmaxx(), getmaxy(), file_name);
  load_palette(vecview_palette, palette_rows::up_to_maxcolor);
  // Vertical centring matches draw_label, which passes the middle of the row as y.
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  return layout;
}

void add_row(vector_rows& rows, const float* values, unsigned long length,
             const std::string& label) {
  for (unsigned long k = 0; k < length; ++k) {
    float s = scale_value(*rows.scale, values[k]);
    if (rows.text_mode) {
      add_shade_cell(rows.text, level_of(s, 0, 12), rows.unicode);
    } else {
      draw_cell(rows.x, rows.y, rows.layout, s);
      rows.x += rows.layout.cell_width;
    }
  }
  if (rows.text_mode) {
    rows.text += "| ";
    rows.text += rows.escaped ? escape_report_text(label.c_str()) : label.c_str();
    rows.text += '\n';
  } else {
    // x now stands at the right edge of the last cell, so it is reset only after the label.
    draw_label(rows.x, rows.y, rows.layout, label);
    rows.y += rows.layout.cell_height;
    rows.x = 0;
  }
}

vector_measure measure_view_values(const vector_values& vectors, value_scale& scale) {
  check_vector_values(vectors);
  vector_measure measure;
  measure.length = static_cast<unsigned long>(vectors.length);
  measure.count = vectors.count;
  // The cast makes this a size_t product, whatever the type of the fields.
  size_t count = static_cast<size_t>(vectors.count) * vectors.length;
  for (int row = 0; row < vectors.count; ++row) {
    long width = textwidth(vectors.label_line(row).c_str());
    if (width > measure.label_width) measure.label_width = width;
  }
  for (size_t i = 0; i < count; ++i) note_value(scale, vectors.values[i]);
  return measure;
}

static void add_rows(const vector_values& vectors, vector_rows& rows) {
  for (int row = 0; row < vectors.count; ++row) {
    // The values lie row after row: with length 3, row 2 starts at index 6.
    add_row(rows, vectors.values + static_cast<size_t>(row) * vectors.length,
            static_cast<unsigned long>(vectors.length), vectors.labels[row]);
  }
}

vecview_output vecview_text(const vector_values& vectors, value_scale bounds) {
  program_name_scope name("VECVIEW", "");
  // Text needs no layout, so the measure is dropped; the call is made for the values it notes on
  // bounds, a copy private to this call.
  measure_view_values(vectors, bounds);
  fix_bounds(bounds);
  vector_rows rows;
  rows.scale = &bounds;
  rows.text_mode = true;
  add_rows(vectors, rows);
  return vecview_output{rows.text, scaling_report(bounds)};
}

namespace {

// Carries the inputs of draw_values through its void pointer. It only points at parameters and
// locals of vecview_picture, so it must not outlive that call.
struct picture_session {
  const vector_values* vectors;
  const vector_measure* measure;
  const value_scale* scale;
};

void draw_values(void* context) {
  const picture_session& s = *static_cast<const picture_session*>(context);
  vector_rows rows;
  rows.scale = s.scale;
  rows.layout = open_vecview_screen(*s.measure, "");
  add_rows(*s.vectors, rows);
  wait_for_key();
  close_graphics_screen();
}

}  // namespace

std::string vecview_picture(const vector_values& vectors, value_scale bounds,
                            const picture_request& request, std::string* report) {
  program_name_scope name("VECVIEW", "");
  vector_measure measure = measure_view_values(vectors, bounds);
  fix_bounds(bounds);
  picture_session session{&vectors, &measure, &bounds};
  std::string picture = draw_in_memory(request, "VECVIEW", draw_values, &session);
  if (report) *report = scaling_report(bounds);
  return picture;
}
