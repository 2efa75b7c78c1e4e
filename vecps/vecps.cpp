#include "vecps/vecps.h"

#include <cstdio>

#include "common/diagnostics.h"
#include "common/help.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "common/output_file.h"
#include "vecps/command_line.h"
#include "vecps/measure.h"
#include "vecps/page.h"

static const char vecps_usage[] =
    "\n"
    "Part of the vector tools\n"
    "\n"
    "Syntax: %s -i file.vec [-c] [-l float] [-u float]\n"
    "  -c: area of circle\n"
    "  -l: lower bound\n"
    "  -u: upper bound\n";

// The second pass. The first pass found every value line there and a number, so no report
// can interrupt the page (unless the file is changed while it is read).
void write_vectors(line_reader& reader, int length, const value_scale& scale) {
  while (read_data_line(reader, false)) {
    start_vector(reader.line);
    for (int k = 0; k < length; ++k) {
      read_data_line(reader, true);
      write_value(scale_value(scale, parse_atof(reader.line)));
    }
    end_vector();
  }
}

int run_vecps(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  usage_text = vecps_usage;
  answer_help_request(argc, argv, "vecps");
  chart_options options = read_command_line(argc, argv);
  line_reader reader{line_reader_settings{comment_rule::whole_line, "File \"%s\" not found"}};
  open_data_file(reader, options.file_name);
  // The file is read twice; a pipe would give an empty second pass under a full header.
  if (ftell(reader.stream) < 0) {
    error_exit("File \"%s\" cannot be read twice (it cannot be rewound)", options.file_name);
  }
  vector_measure measure = measure_vectors(reader, options.scale);
  fix_bounds(options.scale);
  report_scaling(options.scale);
  rewind_data_file(reader);
  read_data_line(reader, false);  // the vector length line, already known
  write_page_start(measure, options.file_name, options.circles);
  write_vectors(reader, measure.length, options.scale);
  write_page_end();
  close_data_file(reader);
  close_standard_output();
  return 0;
}
