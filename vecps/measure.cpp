#include "vecps/measure.h"

#include <cmath>
#include <string>

#include "common/diagnostics.h"
#include "common/numbers.h"
#include "common/vector_file.h"

static int read_vector_length(line_reader& reader) {
  if (!read_data_line(reader, false)) error_exit("Illegal vectorsize ()");
  const char* end;
  int length = parse_atoi(reader.line, &end);
  if (end != reader.line) check_length_end(reader, end);
  if (length < 1 || length > 100) error_exit("Illegal vectorsize (%s)", reader.line);
  return length;
}

chart_measure measure_vectors(line_reader& reader, value_scale& scale) {
  chart_measure measure;
  measure.length = read_vector_length(reader);
  // The label line is kept for the report of a bad value; the string keeps its storage, so
  // the copy allocates only when a label line is longer than every one before it.
  std::string label;
  while (read_data_line(reader, false)) {
    ++measure.count;
    if (static_cast<long>(reader.length) > measure.longest_label) {
      measure.longest_label = static_cast<long>(reader.length);
    }
    label.assign(reader.line, reader.length);
    for (int k = 0; k < measure.length; ++k) {
      // A file that ends inside a vector is reported here, before the page starts.
      read_data_line(reader, true);
      float value;
      if (!scan_float(reader.line, &value) || !std::isfinite(value)) {
        file_error_exit(reader.file_name, reader.line_number, "Missing value for vector '%s'",
                        label.c_str());
      }
      note_value(scale, value);
    }
  }
  return measure;
}
