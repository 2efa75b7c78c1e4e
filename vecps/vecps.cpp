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

// The second pass, over the same open file. The first pass found every value line there and a
// number; what the second finds otherwise, check_second_reading reports at its end.
void write_vectors(ps_page& page, line_reader& reader, int length, const value_scale& scale) {
  while (read_data_line(reader, false)) {
    start_vector(page, reader.line);
    for (int k = 0; k < length; ++k) {
      read_data_line(reader, true);
      write_value(page, scale_value(scale, parse_atof(reader.line)));
    }
    end_vector(page);
  }
}

int run_vecps(int argc, char** argv) {
  set_program_name(argv[0], name_case::as_typed);
  usage_text = vecps_usage;
  answer_help_request(argc, argv, "vecps");
  chart_options options = read_chart_options(argc, argv);
  line_reader reader{line_reader_settings{comment_rule::whole_line, "File \"%s\" not found",
                                          "File \"%s\" changed while it was read"}};
  open_data_file(reader, options.file_name);
  // The file is read twice; a pipe would give an empty second pass under a full header.
  if (ftell(reader.stream) < 0) {
    error_exit("File \"%s\" cannot be read twice (it cannot be rewound)", options.file_name);
  }
  chart_measure measure = measure_vectors(reader, options.scale);
  fix_bounds(options.scale);
  report_scaling(options.scale);
  rewind_data_file(reader);
  read_data_line(reader, false);  // the vector length line, already known
  ps_page page;
  write_page_start(page, measure, options.file_name, options.circles, program_name);
  write_vectors(page, reader, measure.length, options.scale);
  check_second_reading(reader);
  write_page_end(page);
  close_data_file(reader);
  fwrite(page.text.data(), 1, page.text.size(), stdout);
  check_output(stdout);
  close_standard_output();
  return 0;
}

chart_measure measure_chart_values(const vector_values& vectors, value_scale& scale) {
  check_vector_values(vectors);
  if (vectors.length > 100) error_exit("Illegal vectorsize (%i)", vectors.length);
  chart_measure measure;
  measure.length = vectors.length;
  measure.count = vectors.count;
  for (int row = 0; row < vectors.count; ++row) {
    long length = static_cast<long>(vectors.label_line(row).size());
    if (length > measure.longest_label) measure.longest_label = length;
  }
  size_t count = static_cast<size_t>(vectors.count) * vectors.length;
  for (size_t i = 0; i < count; ++i) note_value(scale, vectors.values[i]);
  return measure;
}

std::string vecps_page(const vector_values& vectors, value_scale bounds, bool discs,
                       const char* title, std::string* report) {
  program_name_scope name("vecps", vecps_usage);
  chart_measure measure = measure_chart_values(vectors, bounds);
  fix_bounds(bounds);
  ps_page page;
  write_page_start(page, measure, title, discs, "vecps");
  for (int row = 0; row < vectors.count; ++row) {
    start_vector(page, vectors.label_line(row).c_str());
    const float* values = vectors.values + static_cast<size_t>(row) * vectors.length;
    for (int k = 0; k < vectors.length; ++k) write_value(page, scale_value(bounds, values[k]));
    end_vector(page);
  }
  write_page_end(page);
  if (report) *report = scaling_report(bounds);
  return page.text;
}
