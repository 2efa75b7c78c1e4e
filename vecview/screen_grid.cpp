/*
 * Works out one cell size for the whole grid and draws single cells and labels through the BGI
 * calls. check_drawable has to pass before grid_layout_of, which divides by both the vector length
 * and the number of vectors. The drawing functions keep no position: the caller moves x and y.
 */
#include "vecview/screen_grid.h"

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "vecview/shades.h"

void check_drawable(const vector_measure& measure, const char* file_name) {
  if (measure.count == 0) file_error_exit(file_name, 0, "No vectors");
  if (measure.length == 0) file_error_exit(file_name, 0, "Vector length 0: no cells to draw");
}

grid_layout grid_layout_of(const vector_measure& measure, int max_x, int max_y,
                           const char* file_name) {
  grid_layout layout;
  long room = static_cast<long>(max_x) - 5 - measure.label_width;
  // The sign is tested first: cast to unsigned long, a negative room would become huge and pass.
  if (room < 0 || static_cast<unsigned long>(room) < measure.length) {
    file_error_exit(file_name, 0,
                    "%lu values and labels of %li pixels do not fit on a screen %i pixels wide",
                    measure.length, measure.label_width, max_x + 1);
  }
  if (measure.count > max_y) {
    file_error_exit(file_name, 0, "%li vectors do not fit on a screen %i pixels high",
                    measure.count, max_y + 1);
  }
  // A cell is at most a tenth of the screen's width and height.
  layout.cell_width = static_cast<int>(static_cast<unsigned long>(room) / measure.length);
  if (max_x / 10 < layout.cell_width) layout.cell_width = max_x / 10;
  layout.cell_height = static_cast<int>(max_y / measure.count);
  if (max_y / 10 < layout.cell_height) layout.cell_height = max_y / 10;
  return layout;
}

void draw_cell(int x, int y, const grid_layout& layout, float s) {
  // Fills use colours 1 to 15, so s = 0.5 gives 1 + floor(15 * 0.5) = 8 and 0 stays free for the
  // outline.
  setfillstyle(SOLID_FILL, level_of(s, 1, 15));
  bar(x, y, x + layout.cell_width - 1, y + layout.cell_height - 1);
  // The outline is one pixel larger than the fill on the right and at the bottom, so
  // neighbouring cells share their border lines.
  setcolor(0);
  setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
  rectangle(x, y, x + layout.cell_width, y + layout.cell_height);
  setcolor(5);
  // The solid black line has to be drawn first, so that it shows in the gaps of this dotted one.
  setlinestyle(DOTTED_LINE, 0, NORM_WIDTH);
  rectangle(x, y, x + layout.cell_width, y + layout.cell_height);
}

void draw_label(int x, int y, const grid_layout& layout, const std::string& label) {
  setcolor(15);
  outtextxy(x + 5, y + layout.cell_height / 2, label.c_str());
}
