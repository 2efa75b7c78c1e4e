// The number conversions against the C library's own: scanf's "%i" and "%f", atoi, atof and
// printf's "%f", on the input as text and on its first eight bytes as a double.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "common/numbers.h"
#include "fuzz/fuzz_input.h"

namespace {

// Two NaNs count as equal whatever their bits; otherwise the bytes decide, so 0.0 and -0.0 differ
// although == would call them equal.
bool same_float(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0;
}

void check_text(const char* text) {
  int value = 0;
  long long wide = 0;
  // Read wider than int, so that a value beyond int's range is still known when the expected
  // result is formed; the prefix sets the base, so "010" gives 8 and "0x1F" gives 31.
  bool scanned = sscanf(text, "%lli", &wide) == 1;
  fuzz_check(scan_int(text, &value) == scanned, "scan_int finds a number where %i does not");
  if (scanned) {
    // scan_int must saturate: "3000000000" has to give 2147483647.
    long long clamped = wide > INT_MAX ? INT_MAX : wide < INT_MIN ? INT_MIN : wide;
    fuzz_check(value == clamped, "scan_int differs from %i");
  }

  float single = 0, expected_single = 0;
  bool scanned_float = sscanf(text, " %f", &expected_single) == 1;
  fuzz_check(scan_float(text, &single) == scanned_float, "scan_float finds a number where %f not");
  if (scanned_float) fuzz_check(same_float(single, expected_single), "scan_float differs from %f");

  // atoi is undefined outside int's range, so strtol first decides whether the two can be
  // compared.
  long decimal = strtol(text, nullptr, 10);
  if (decimal >= INT_MIN && decimal <= INT_MAX) {
    fuzz_check(parse_atoi(text) == atoi(text), "parse_atoi differs from atoi");
  }
  fuzz_check(same_float(parse_atof(text), atof(text)), "parse_atof differs from atof");
}

void check_fixed(double value) {
  // The longest finite double takes a sign, 309 digits, a point, 6 decimals and the NUL: 318
  // bytes.
  char ours[320], theirs[400];
  size_t length = format_fixed(value, ours);
  int expected = snprintf(theirs, sizeof theirs, "%f", value);
  fuzz_check(length == static_cast<size_t>(expected) && strcmp(ours, theirs) == 0,
             "format_fixed differs from %f");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  check_text(text.c_str());
  check_fixed(parse_atof(text.c_str()));
  if (size >= sizeof(double)) {
    double raw;
    // Copied bytewise because data need not be aligned for a double.
    memcpy(&raw, data, sizeof raw);
    check_fixed(raw);
    check_fixed(static_cast<float>(raw));
  }
  return 0;
}
