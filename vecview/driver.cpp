#include "vecview/driver.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "common/held_output.h"
#include "common/help.h"
#include "common/line_reader.h"
#include "common/standard_streams.h"
#include "screen/graphics_screen.h"
#include "vecview/command_line.h"
#include "vecview/shades.h"
#include "vecview/vecview.h"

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

static const char vecview_help[] =
    "Usage: %s -i file [-t] [-l float] [-u float]\n"
    "\n"
    "Shows every vector of a vector file as a row of coloured cells, its values\n"
    "scaled onto 0 to 1, or with -t as a line of shade characters.\n"
    "\n"
    "Options (- or /, letters in either case):\n"
    "  -i file    the vector file (required)\n"
    "  -t         text lines on the standard output instead of the screen\n";

static const char vecview_help_tail[] =
    "  LC_ALL, LC_CTYPE, LANG: -t writes Unicode shades to a UTF-8 terminal.\n"
    "\n"
    "Exit status:\n"
    "  0  the picture was shown or written, or the text written\n";

static const line_reader_settings reader_settings{
    comment_rule::hash_word, "Bestand %s niet gevonden", "file \"%s\"\nChanged while it was read"};

// The second pass, over the same open file: every vector drawn as a row of cells, or its text
// line kept.
// The text lines wait, in a temporary file once they are many, until the reading agreed.
static void show_vectors(line_reader& reader, unsigned long length, vector_rows& rows,
                         held_output& held) {
  rewind_data_file(reader);
  read_data_line(reader, true);  // the vector length line
  std::vector<float> values;
  while (read_data_line(reader, false)) {
    std::string label = first_word(reader.line);
    values.clear();
    for (unsigned long k = 0; k < length; ++k) values.push_back(read_value(reader, label));
    add_row(rows, values.data(), length, label);
    hold_text(held, rows.text);
  }
  check_second_reading(reader);
}

int run_vecview(int argc, char** argv) {
  set_program_name(argv[0], name_case::upper);
  usage_text = vecview_usage;
  answer_help_request(argc, argv, "vecview",
                      {vecview_help, scale_options_help, long_options_help, screen_environment_help,
                       screen_display_help, vecview_help_tail, error_status_help});
  screen_scope screen;
  viewer_options options = read_viewer_options(argc, argv);
  line_reader reader{reader_settings};
  open_data_file(reader, options.file_name);
  // The file is read twice; a pipe would give an empty second reading.
  if (ftell(reader.stream) < 0) {
    file_error_exit(options.file_name, 0, "Cannot be read twice (it cannot be rewound)");
  }
  vector_measure measure;
  measure.length = read_vector_length(reader);
  measure_vectors(reader, measure, options.scale);
  fix_bounds(options.scale);
  vector_rows rows;
  rows.scale = &options.scale;
  rows.text_mode = options.text_mode;
  if (options.text_mode) {
    rows.unicode = terminal_shades();
    // On a terminal the control characters of a label (an escape sequence among them) would
    // act on it; a file or a pipe gets the label's bytes as they are.
    rows.escaped = isatty(STDOUT_FILENO);
  } else {
    rows.layout = open_vecview_screen(measure, options.file_name);
  }
  held_output held;
  show_vectors(reader, measure.length, rows, held);
  close_data_file(reader);
  write_held_text(held, rows.text, standard_output());
  close_standard_output();
  if (graphics_open) {
    wait_for_key();
    close_graphics_screen();
  }
  write_text(standard_error(), scaling_report(options.scale).c_str());
  return 0;
}
