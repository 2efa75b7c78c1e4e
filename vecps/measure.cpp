#include "vecps/measure.h"

#include <cmath>
#include <string>

#include "common/diagnostics.h"
#include "common/numbers.h"

int parse_vector_length(const char* line) {
  int length = parse_atoi(line);
  if (length < 1 || length > 100) error_exit("Illegal vectorsize (%s)", line);
  return length;
}

bool read_value(const char* line, float* value) {
  return scan_float(line, value) && std::isfinite(*value);
}

void report_missing_value(const char* file_name, long line_number, const char* label) {
  error_exit("file \"%s\", line %li\nMissing value for vector '%s'", file_name, line_number, label);
}

vector_measure measure_vectors(line_reader& reader, value_scale& scale) {
  vector_measure measure;
  // A file without a meaningful line has an empty vector size line.
  measure.length = parse_vector_length(read_data_line(reader, false) ? reader.line : "");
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
      if (!read_value(reader.line, &value)) {
        report_missing_value(reader.file_name, reader.line_number, label.c_str());
      }
      note_value(scale, value);
    }
  }
  return measure;
}
