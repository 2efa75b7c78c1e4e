#include "vecview/vecview.h"

#include <unistd.h>

#include <cstdio>
#include <string>

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "common/graphics_screen.h"
#include "common/help.h"
#include "common/line_reader.h"
#include "common/output_file.h"
#include "vecview/command_line.h"
#include "vecview/measure.h"
#include "vecview/screen_grid.h"
#include "vecview/shades.h"

static const char vecview_usage[] =
    "\n"
    "Vector Viewer\n"
    "\n"
    "Part of the vector tools\n"
    "\n"
    "Syntax: %s -i file.vec [-t] [-l float] [-u float]\n"
    "  -t: tekst uitvoer\n"
    "  -l: lower bound\n"
    "  -u: upper bound\n";

static const line_reader_settings reader_settings{comment_rule::hash_word,
                                                  "Bestand %s niet gevonden"};

// The screen, opened only when the first pass found something to draw, sized for the file.
static grid_layout open_screen(const vector_measure& measure, const char* file_name) {
  check_drawable(measure, file_name);
  open_graphics_screen("Videokaart met minimaal 16 kleuren vereist");
  grid_layout layout = grid_layout_of(measure, getmaxx(), getmaxy(), file_name);
  load_palette(vecview_palette, palette_rows::up_to_maxcolor);
  settextjustify(LEFT_TEXT, CENTER_TEXT);
  return layout;
}

// The second pass: every vector drawn as a row of cells, or written as a text line.
static void show_vectors(const viewer_options& options, unsigned long length,
                         const grid_layout& layout) {
  line_reader reader{reader_settings};
  open_data_file(reader, options.file_name);
  read_data_line(reader, true);  // the vector length line
  bool unicode = options.text_mode && terminal_shades();
  // On a terminal the control characters of a label (an escape sequence among them) would act
  // on it; a file or a pipe gets the label's bytes as they are.
  bool escaped = options.text_mode && isatty(STDOUT_FILENO);
  int y = 0;
  while (read_data_line(reader, false)) {
    std::string label = first_word(reader.line);
    int x = 0;
    for (unsigned long k = 0; k < length; ++k) {
      float s = scale_value(options.scale, read_value(reader, label));
      if (options.text_mode) {
        write_shade_cell(stdout, level_of(s, 0, 12), unicode);
      } else {
        draw_cell(x, y, layout, s);
        x += layout.cell_width;
      }
    }
    if (options.text_mode) {
      write_format(stdout, "| %s\n",
                   escaped ? escape_report_text(label.c_str()).c_str() : label.c_str());
    } else {
      draw_label(x, y, layout, label);
      y += layout.cell_height;
    }
  }
  close_data_file(reader);
}

int run_vecview(int argc, char** argv) {
  set_program_name(argv[0], name_case::upper);
  usage_text = vecview_usage;
  answer_help_request(argc, argv, "vecview");
  before_error_report = close_graphics_screen;
  viewer_options options = read_command_line(argc, argv);
  line_reader reader{reader_settings};
  open_data_file(reader, options.file_name);
  vector_measure measure;
  measure.length = read_vector_length(reader);
  measure_vectors(reader, measure, options.scale);
  close_data_file(reader);
  fix_bounds(options.scale);
  grid_layout layout;
  if (!options.text_mode) layout = open_screen(measure, options.file_name);
  show_vectors(options, measure.length, layout);
  close_standard_output();
  if (graphics_open) {
    wait_for_key();
    close_graphics_screen();
  }
  report_scaling(options.scale);
  return 0;
}
