#include "common/numbers.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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

// A decimal number at text, its sign included, read by std::from_chars, which rounds as the C
// library does and reads the longest valid prefix as it does. False for the forms left to the
// C library: a text that does not start with a digit or a point after the sign (infinities,
// NaNs with their payloads), hexadecimal, and a result out of range (the C library's overflow
// and underflow results).
template <typename T>
static bool read_decimal(const char* text, T* value) {
  bool negative = *text == '-';
  const char* p = text + (negative || *text == '+');
  if (*p != '.' && (*p < '0' || *p > '9')) return false;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) return false;
  T result;
  auto [end, error] = std::from_chars(p, p + strlen(p), result, std::chars_format::general);
  if (error != std::errc()) return false;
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
  auto [end, error] = std::to_chars(out, out + 319, value, std::chars_format::fixed, 6);
  if (error != std::errc()) return static_cast<size_t>(snprintf(out, 320, "%f", value));
  *end = '\0';
  return static_cast<size_t>(end - out);
}
