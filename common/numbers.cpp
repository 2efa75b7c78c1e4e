#include "common/numbers.h"

#include <cerrno>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cstddef>
#include <cstdint>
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

int parse_atoi(const char* text) {
  return clamp_to_int(strtoll(text, nullptr, 10));
}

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

// A plain decimal number read as digits and a power of ten. False for every other form, and
// for more than 19 significant digits or an exponent beyond the range kept.
struct decimal_parts {
  uint64_t digits = 0;  // the significant digits as an integer
  int exponent = 0;     // the power of ten that scales them
  bool negative = false;
};

// Significant digits of the digit run from text to end: those after the leading zeros.
static ptrdiff_t significant_digits(const char* text, const char* end) {
  while (text < end && (*text == '0' || *text == '.')) ++text;
  ptrdiff_t count = 0;
  for (; text < end; ++text) count += *text != '.';
  return count;
}

[[gnu::always_inline]] static inline bool split_decimal(const char* text, decimal_parts* parts) {
  const char* p = text;
  parts->negative = *p == '-';
  p += *p == '-' || *p == '+';
  // Up to 19 digits fit an unsigned 64-bit integer whatever they are; a longer run is counted
  // again without its leading zeros.
  const char* start = p;
  uint64_t digits = 0;
  for (unsigned d; (d = static_cast<unsigned char>(*p) - '0') < 10; ++p) digits = digits * 10 + d;
  ptrdiff_t count = p - start, fraction = 0;
  if (*p == '.') {
    const char* fraction_start = ++p;
    for (unsigned d; (d = static_cast<unsigned char>(*p) - '0') < 10; ++p) {
      digits = digits * 10 + d;
    }
    fraction = p - fraction_start;
    count += fraction;
  }
  if (count == 0) return false;
  if (count > 19 && significant_digits(start, p) > 19) return false;
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    bool negative_exponent = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    if (*q >= '0' && *q <= '9') {
      for (; *q >= '0' && *q <= '9'; ++q) {
        if (exponent > 9999) return false;
        exponent = exponent * 10 + (*q - '0');
      }
      if (negative_exponent) exponent = -exponent;
      p = q;
    }
  }
  if (*p == 'x' || *p == 'X') return false;  // "0x..." is hexadecimal
  if (fraction > 9999) return false;
  parts->digits = digits;
  parts->exponent = exponent - static_cast<int>(fraction);
  return true;
}

// The exact quotient or product of two exactly representable numbers is correctly rounded,
// which is the C library's result: digits up to 2^24 (float) or 2^53 (double) and a power of
// ten up to 10^10 or 10^22 are exact. This holds only where the arithmetic is done in the
// type itself.
template <typename T>
static bool exact_decimal(const decimal_parts& parts, T* value) {
  static constexpr T powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  constexpr bool is_float = sizeof(T) == sizeof(float);
  constexpr uint64_t max_digits = is_float ? uint64_t{1} << 24 : uint64_t{1} << 53;
  constexpr int max_power = is_float ? 10 : 22;
#if FLT_EVAL_METHOD != 0
  return false;
#endif
  if (parts.digits > max_digits || parts.exponent < -max_power || parts.exponent > max_power) {
    return false;
  }
  T result = static_cast<T>(parts.digits);
  if (parts.exponent < 0) {
    result = result / powers[-parts.exponent];
  } else {
    result = result * powers[parts.exponent];
  }
  *value = parts.negative ? -result : result;
  return true;
}

template <typename T>
static bool fast_decimal(const char* text, T* value) {
  decimal_parts parts;
  if (split_decimal(text, &parts) && exact_decimal(parts, value)) return true;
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

static const char digit_pairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// The integer part, the point and the six decimals of millionths below 10^6; returns the
// length written.
static size_t write_fixed_digits(bool negative, uint64_t whole, uint64_t millionths, char* out) {
  char* p = out;
  if (negative) *p++ = '-';
  if (whole < 10) {
    *p++ = static_cast<char>('0' + whole);
  } else {
    char integer[20];
    char* start = integer + sizeof integer;
    do {
      *--start = static_cast<char>('0' + whole % 10);
      whole /= 10;
    } while (whole != 0);
    size_t length = static_cast<size_t>(integer + sizeof integer - start);
    memcpy(p, start, length);
    p += length;
  }
  *p++ = '.';
  uint32_t fraction = static_cast<uint32_t>(millionths);
  memcpy(p, digit_pairs + 2 * (fraction / 10000), 2);
  memcpy(p + 2, digit_pairs + 2 * (fraction / 100 % 100), 2);
  memcpy(p + 4, digit_pairs + 2 * (fraction % 100), 2);
  p[6] = '\0';
  return static_cast<size_t>(p + 6 - out);
}

// The millionths of scaled / 2^shift rounded half to even, for 0 < shift < bits of T.
template <typename T>
static uint64_t rounded_millionths(T scaled, int shift) {
  uint64_t millionths = static_cast<uint64_t>(scaled >> shift);
  T rest = scaled & ((static_cast<T>(1) << shift) - 1);
  T half = static_cast<T>(1) << (shift - 1);
  if (rest > half || (rest == half && (millionths & 1))) ++millionths;
  return millionths;
}

// "%f" of a finite value below 2^53 in magnitude, done exactly in integers: the value is
// mantissa * 2^-shift, and its millionths are rounded half to even, as printf rounds.
static bool exact_fixed(double value, char* out, size_t* length) {
  uint64_t bits;
  memcpy(&bits, &value, sizeof bits);
  bool negative = bits >> 63;
  int biased = static_cast<int>(bits >> 52 & 0x7FF);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  if (biased >= 1075 + 1) return false;  // 2^53 and beyond, infinities and NaN
  int shift = 1074;
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    shift = 1075 - biased;
  }
  // Trailing zero bits change nothing but the size of the numbers below; a widened float has
  // at least 29 of them, which mostly leaves a fraction whose millionths fit 64 bits.
  if (mantissa != 0 && shift > 0) {
    int zeros = __builtin_ctzll(mantissa);
    if (zeros > shift) zeros = shift;
    mantissa >>= zeros;
    shift -= zeros;
  }
  uint64_t whole = 0, millionths = 0;
  if (shift <= 0) {
    whole = mantissa << -shift;
  } else if (shift <= 44) {
    whole = mantissa >> shift;
    millionths = rounded_millionths((mantissa & ((uint64_t{1} << shift) - 1)) * 1000000, shift);
  } else if (shift < 128) {
    // Below 2^64 at this shift the fraction is the whole mantissa, and times 10^6 below 2^73.
    unsigned __int128 fraction = shift < 64 ? mantissa & ((uint64_t{1} << shift) - 1) : mantissa;
    if (shift < 64) whole = mantissa >> shift;
    millionths = rounded_millionths(fraction * 1000000, shift);
  }
  // A shift of 128 or more leaves less than 2^-55: it rounds to 0.
  if (millionths == 1000000) millionths = 0, ++whole;
  *length = write_fixed_digits(negative, whole, millionths, out);
  return true;
}

size_t format_fixed(double value, char* out) {
  size_t length;
  if (exact_fixed(value, out, &length)) return length;
  auto [end, error] = std::to_chars(out, out + 319, value, std::chars_format::fixed, 6);
  if (error != std::errc()) return static_cast<size_t>(snprintf(out, 320, "%f", value));
  *end = '\0';
  return static_cast<size_t>(end - out);
}
