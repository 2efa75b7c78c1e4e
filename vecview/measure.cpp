#include "vecview/measure.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

#include "bgi/graphics.h"
#include "common/diagnostics.h"
#include "common/numbers.h"
#include "common/text.h"
#include "common/vector_file.h"

// " %u": blanks, an optional sign, decimal digits; a minus sign negates in unsigned arithmetic.
// Past the range of unsigned long the length is the largest one, which no file can fill.
unsigned long read_vector_length(line_reader& reader) {
  read_data_line(reader, true);
  const char* start = skip_blanks(reader.line);
  const char* digits = start + (*start == '+' || *start == '-');
  if (*digits < '0' || *digits > '9') vectorsize_expected(reader);
  errno = 0;
  char* end;
  unsigned long length = strtoul(start, &end, 10);
  bool too_large = errno == ERANGE;
  check_length_end(reader, end);
  return too_large ? ULONG_MAX : length;
}

std::string first_word(const char* line) {
  const char* end = line;
  while (*end && !is_blank(*end)) ++end;
  return std::string(line, end);
}

float read_value(line_reader& reader, const std::string& label) {
  read_data_line(reader, true);
  float value;
  if (!scan_float(reader.line, &value) || !std::isfinite(value)) {
    // The first reading found a number there.
    if (in_second_reading(reader)) report_changed(reader);
    file_error_exit(reader.file_name, reader.line_number, "Missing value for vector '%s'",
                    label.c_str());
  }
  return value;
}

void measure_vectors(line_reader& reader, vector_measure& measure, value_scale& scale) {
  std::string label;
  while (read_data_line(reader, false)) {
    ++measure.count;
    // The label area is as wide as the whole line, not only its first word, in the font's
    // characters: a UTF-8 character takes one cell.
    long width = textwidth(reader.line);
    if (width > measure.label_width) measure.label_width = width;
    label = first_word(reader.line);
    for (unsigned long k = 0; k < measure.length; ++k) note_value(scale, read_value(reader, label));
  }
}
