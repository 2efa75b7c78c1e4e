/*
 * Reads the vector file twice because the head of the page depends on its end: the bounding box
 * needs the number of vectors and the longest label, and each grey level needs the final bounds.
 * The measuring pass supplies these, then the second pass forms the page. Output goes out only
 * after the second reading has been checked.
 */
#include "vecps/driver.h"

#include <cstdio>

#include "common/diagnostics.h"
#include "common/held_output.h"
#include "common/help.h"
#include "common/line_reader.h"
#include "common/standard_streams.h"
#include "vecps/command_line.h"
#include "vecps/measure.h"
#include "vecps/page.h"
#include "vecps/vecps.h"

static const char vecps_usage[] =
    "\n"
    "Part of the vector tools\n"
    "\n"
    "Syntax: %s -i file.vec [-c] [-l float] [-u float]\n"
    "  -c: area of circle\n"
    "  -l: lower bound\n"
    "  -u: upper bound\n";

// The list of options breaks off after -c: the shared texts for the scale and long options are
// placed between this part and the tail.
static const char vecps_help[] =
    "Usage: %s -i file [-c] [-l float] [-u float]\n"
    "\n"
    "Writes a PostScript page to the standard output: every vector of a vector\n"
    "file as a row of grey squares, its values scaled onto 0 to 1, with its label.\n"
    "\n"
    "Options:\n"
    "  -i file    the vector file, of 1 to 100 values a vector (required)\n"
    "  -c         black discs, their area the value (default: grey squares)\n";

static const char vecps_help_tail[] =
    "\n"
    "Exit status:\n"
    "  0  the page is written\n";

int run_vecps(int argc, char** argv) {
  // The name is set first, since the steps after it may already end in a report.
  set_program_name(argv[0], name_case::as_typed);
  usage_text = vecps_usage;
  answer_help_request(
      argc, argv, "vecps",
      {vecps_help, scale_options_help, long_options_help, vecps_help_tail, error_status_help});
  chart_options options = read_chart_options(argc, argv);
  line_reader reader{line_reader_settings{comment_rule::whole_line, "File \"%s\" not found",
                                          "File \"%s\" changed while it was read"}};
  open_data_file(reader, options.file_name);
  // The file is read twice; a pipe would give an empty second pass under a full header.
  if (ftell(reader.stream) < 0) {
    error_exit("File \"%s\" cannot be read twice (it cannot be rewound)", options.file_name);
  }
  chart_measure measure = measure_vectors(reader, options.scale);
  // The bounds can be fixed only now that every value is noted, and must be before the first value
  // is scaled.
  fix_bounds(options.scale);
  write_text(standard_error(), scaling_report(options.scale).c_str());
  rewind_data_file(reader);
  // Without this step write_vectors would start on the length line instead of the first label.
  read_data_line(reader, false);  // the vector length line, already known
  // The page waits, in a temporary file once it is large, until the second reading agreed.
  held_output held;
  ps_page page;
  page.held = &held;
  write_page_start(page, measure, options.file_name, options.circles, program_name);
  write_vectors(page, reader, measure.length, options.scale);
  check_second_reading(reader);
  write_page_end(page);
  close_data_file(reader);
  // The text still in page.text goes along with what was held earlier, as write_page_end adds its
  // lines after the last vector.
  write_held_text(held, page.text, standard_output());
  close_standard_output();
  return 0;
}
