#include "common/numbers.h"

#include <cerrno>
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

bool scan_int(const char* text, int* value) {
  const char* start = skip_blanks(text);
  char* end;
  long long result = strtoll(start, &end, 0);
  if (end == start) return false;
  *value = clamp_to_int(result);
  return true;
}

int parse_atoi(const char* text) { return clamp_to_int(strtoll(text, nullptr, 10)); }

// Length of the plain decimal number at text (digits, an optional point and digits, an
// optional complete exponent), or 0 when the text holds any other form: those go to the C
// library, so that its own rules decide.
static size_t plain_decimal_length(const char* text) {
  const char* p = text;
  size_t digits = 0;
  while (*p >= '0' && *p <= '9') ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') ++p, ++digits;
  }
  if (digits == 0) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    if (*q == '+' || *q == '-') ++q;
    if (!(*q >= '0' && *q <= '9')) return 0;
    while (*q >= '0' && *q <= '9') ++q;
    p = q;
  }
  if (*p == 'x' || *p == 'X') return 0;  // "0x..." is hexadecimal
  return static_cast<size_t>(p - text);
}

template <typename T>
static bool fast_decimal(const char* text, T* value) {
  const char* p = text;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  size_t length = plain_decimal_length(p);
  if (length == 0) return false;
  T result;
  auto [end, error] = std::from_chars(p, p + length, result, std::chars_format::general);
  if (error != std::errc() || end != p + length) return false;
  *value = negative ? -result : result;
  return true;
}

bool scan_float(const char* text, float* value) {
  const char* start = skip_blanks(text);
  if (fast_decimal(start, value)) return true;
  return sscanf(start, "%f", value) == 1;
}

double parse_atof(const char* text) {
  const char* start = skip_blanks(text);
  double value;
  if (fast_decimal(start, &value)) return value;
  return strtod(start, nullptr);
}

size_t format_fixed(double value, char* out) {
  auto [end, error] = std::to_chars(out, out + 319, value, std::chars_format::fixed, 6);
  if (error != std::errc()) return static_cast<size_t>(snprintf(out, 320, "%f", value));
  *end = '\0';
  return static_cast<size_t>(end - out);
}
