#include "common/numbers.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "common/float_chars.h"
#include "common/text.h"

static int clamp_to_int(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

bool scan_int(const char* text, int* value, const char** end) {
  const char* start = skip_blanks(text);
  char* stop;
  long long result = strtoll(start, &stop, 0);
  if (stop == start) return false;
  *value = clamp_to_int(result);
  if (end) *end = stop;
  return true;
}

int parse_atoi(const char* text, const char** end) {
  char* stop;
  int value = clamp_to_int(strtoll(text, &stop, 10));
  if (end) *end = stop;
  return value;
}

// A decimal number at text, its sign included, read as std::from_chars reads it, which rounds as
// the C library does and reads the longest valid prefix as it does. False for the forms left to
// the C library: a text that does not start with a digit or a point after the sign (infinities,
// NaNs with their payloads), hexadecimal, and a result out of range (the C library's overflow
// and underflow results).
template <typename T>
static bool read_decimal(const char* text, T* value) {
  bool negative = *text == '-';
  const char* p = text + (negative || *text == '+');
  if (*p != '.' && (*p < '0' || *p > '9')) return false;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
  T result;
  if (!decimal_from_chars(p, p + strlen(p), &result)) return false;
  *value = negative ? -result : result;
  return true;
}

bool scan_float(const char* text, float* value) {
  const char* start = skip_blanks(text);
  if (read_decimal(start, value)) return true;
  return sscanf(start, "%f", value) == 1;
}

double parse_atof(const char* text) {
  const char* start = skip_blanks(text);
  double value;
  if (read_decimal(start, &value)) return value;
  return strtod(start, nullptr);
}

size_t format_fixed(double value, char* out) {
  char* end = fixed_to_chars(value, out);
  *end = '\0';
  return static_cast<size_t>(end - out);
}
