/*
 * Tells whether a table's field is one finite decimal number and reads it as float and as double.
 * cell_number cuts the blanks, has is_decimal walk an index over the text, and only then calls the
 * readers of common/numbers.h; value and wide stay as they were on failure.
 */
#include "csv2vec/cell_number.h"

#include <cmath>
#include <string>

#include "common/numbers.h"
#include "common/text.h"

std::string_view trim_blanks(std::string_view field) {
  while (!field.empty() && is_blank(field.front())) field.remove_prefix(1);
  while (!field.empty() && is_blank(field.back())) field.remove_suffix(1);
  return field;
}

static size_t digits_at(std::string_view text, size_t at) {
  size_t end = at;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  return end - at;
}

// Only the plain decimal form: the C library would also take infinities, NaNs and hexadecimal
// numbers, and a prefix of a longer text, which in a table are no values.
bool is_decimal(std::string_view text) {
  // In "-.5" at starts at 1, past the sign; whole is 0, fraction 1, and at ends at 3, the text's
  // length.
  size_t at = text.empty() || (text[0] != '+' && text[0] != '-') ? 0 : 1;
  size_t whole = digits_at(text, at);
  at += whole;
  size_t fraction = 0;
  if (at < text.size() && text[at] == '.') {
    fraction = digits_at(text, at + 1);
    at += 1 + fraction;
  }
  if (whole + fraction == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t sign = at + 1 < text.size() && (text[at + 1] == '+' || text[at + 1] == '-') ? 1 : 0;
    size_t exponent = digits_at(text, at + 1 + sign);
    if (exponent == 0) return false;
    at += 1 + sign + exponent;
  }
  return at == text.size();
}

bool cell_number(std::string_view field, float* value, double* wide) {
  std::string_view text = trim_blanks(field);
  if (!is_decimal(text)) return false;
  // A view need not end in a zero byte, which the readers' C strings need.
  std::string number(text);
  float narrow;
  if (!scan_float(number.c_str(), &narrow) || !std::isfinite(narrow)) return false;
  *value = narrow;
  *wide = parse_atof(number.c_str());
  return true;
}
