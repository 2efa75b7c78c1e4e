/*
 * Charts vectors on one PostScript page in two passes: the first gathers the sizes and the scale,
 * the second maps each value through that scale and writes its cell. vecps_page makes both passes
 * over values in memory; write_vectors is the second pass over a file that has been measured
 * before. The page start needs the measure and the cells need the fixed bounds, so neither pass
 * can be merged into the other.
 */
#include "vecps/vecps.h"

#include <cstdio>

#include "common/diagnostics.h"
#include "common/line_reader.h"
#include "common/numbers.h"
#include "common/output_file.h"
#include "vecps/measure.h"
#include "vecps/page.h"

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
  // Widened before the multiplication, so the product is formed in size_t and not in int.
  size_t count = static_cast<size_t>(vectors.count) * vectors.length;
  for (size_t i = 0; i < count; ++i) note_value(scale, vectors.values[i]);
  return measure;
}

std::string vecps_page(const vector_values& vectors, value_scale bounds, bool discs,
                       const char* title, std::string* report) {
  program_name_scope name("vecps", "");
  chart_measure measure = measure_chart_values(vectors, bounds);
  // After the measuring, which notes every value on the scale, and before the first scale_value.
  // bounds is a copy, so the caller's stays as it was.
  fix_bounds(bounds);
  ps_page page;
  write_page_start(page, measure, title, discs, "vecps");
  for (int row = 0; row < vectors.count; ++row) {
    start_vector(page, vectors.label_line(row).c_str());
    // The rows lie end to end: with length 3, row 2 starts at values + 6.
    const float* values = vectors.values + static_cast<size_t>(row) * vectors.length;
    for (int k = 0; k < vectors.length; ++k) write_value(page, scale_value(bounds, values[k]));
    end_vector(page);
  }
  write_page_end(page);
  if (report) *report = scaling_report(bounds);
  return page.text;
}
