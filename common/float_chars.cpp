/*
 * Converts floating-point numbers from and to text independently of the thread's locale, through
 * std::from_chars and std::to_chars where the library has them and through the c_ forms otherwise.
 * The c_ reader cuts out the longest decimal itself and hands just that to strtof or strtod. The
 * c_ writer tries growing digit counts until a text reads back to the same bits, then takes the
 * shorter of the plain and scientific layouts. Callers must go by the returned end, as
 * std::to_chars writes no terminating zero.
 */
#include "common/float_chars.h"

#include <locale.h>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

// The C library's conversions in the "C" locale, whatever locale the thread uses, for as long as
// the object lives.
class c_locale_scope {
 public:
  // uselocale changes the calling thread only and returns the locale it had. If newlocale failed,
  // saved_ stays null, the locale is left as it is and the destructor has nothing to put back.
  c_locale_scope() : saved_(c_locale() ? uselocale(c_locale()) : nullptr) {}
  ~c_locale_scope() {
    if (saved_) uselocale(saved_);
  }
  c_locale_scope(const c_locale_scope&) = delete;
  c_locale_scope& operator=(const c_locale_scope&) = delete;

 private:
  static locale_t c_locale() {
    // Made once, on first use, and kept for the life of the process, so a scope costs only two
    // switches.
    static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    return locale;
  }
  locale_t saved_;
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the longest plain decimal at [first, last), or first when there is none.
const char* decimal_end(const char* first, const char* last) {
  const char* p = first;
  // A digit on either side of the point is enough: ".5" and "5." are decimals, "." is not.
  bool digits = false;
  while (p < last && is_digit(*p)) ++p, digits = true;
  if (p < last && *p == '.') {
    ++p;
    while (p < last && is_digit(*p)) ++p, digits = true;
  }
  if (!digits) return first;
  // The end moves past the exponent only once a digit of it is seen, so "1e+" and "1e-x" both end
  // after the "1".
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* e = p + 1;
    if (e < last && (*e == '+' || *e == '-')) ++e;
    if (e < last && is_digit(*e)) {
      while (e < last && is_digit(*e)) ++e;
      p = e;
    }
  }
  return p;
}

// The unnamed last parameter only selects the overload. A float needs strtof: reading a double and
// narrowing it would round twice.
float c_read(const char* text, char** end, float) {
  return strtof(text, end);
}

double c_read(const char* text, char** end, double) {
  return strtod(text, end);
}

template <typename T>
bool c_from_chars(const char* first, const char* last, T* value) {
  const char* end = decimal_end(first, last);
  if (end == first) return false;
  // The copy gives strtof and strtod a terminated string and keeps them from reading further than
  // decimal_end allows: of "0x10" only "0" is passed on, where the whole text would be read as
  // hexadecimal.
  std::string text(first, end);
  c_locale_scope scope;
  errno = 0;
  T result = c_read(text.c_str(), nullptr, T{});
  // errno was cleared first because a successful conversion leaves it alone. On a range error
  // *value keeps what it had.
  if (errno == ERANGE) return false;
  *value = result;
  return true;
}

// A text too large for T reads as infinity, whose bits differ from any finite value, so it simply
// does not match: the largest double at one digit is "2e+308".
template <typename T>
bool reads_back(const char* text, T value) {
  T read = c_read(text, nullptr, T{});
  return std::memcmp(&read, &value, sizeof value) == 0;
}

// The shortest digits that read back as value (finite, not 0): digits without trailing zeros,
// and the decimal exponent of the first digit. Of the p-digit decimals the one nearest to value
// reads back when any does, but at a power of two, whose lower neighbour is nearer than its
// upper, the next p-digit decimal above may where the nearest, below, does not.
template <typename T>
void shortest_digits(T value, std::string* digits, int* exponent) {
  // max_digits10 is 9 for float and 17 for double, enough to tell any two values apart, so the
  // last round is accepted without reading back and the loop ends.
  constexpr int most = std::numeric_limits<T>::max_digits10;
  char text[64];
  for (int p = 1;; ++p) {
    snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(value));
    bool found = p == most || reads_back(text, value);
    char* e = strchr(text, 'e');
    std::string mantissa;
    for (char* c = text; c < e; ++c) {
      if (is_digit(*c)) mantissa += *c;
    }
    int power = atoi(e + 1);
    if (!found) {
      // The p-digit decimal above: the mantissa plus one in its last place.
      std::string up = mantissa;
      // Adding one carries through trailing nines: "199" becomes "200". With nothing but nines,
      // "999" turns to "000", and the branch below makes it "100" with the power one higher.
      int i = p - 1;
      while (i >= 0 && up[i] == '9') up[i--] = '0';
      int up_power = power;
      if (i < 0) {
        up = "1" + up.substr(0, p - 1);
        ++up_power;
      } else {
        ++up[i];
      }
      snprintf(text, sizeof text, "%s%c%s%se%d", value < 0 ? "-" : "", up[0], p > 1 ? "." : "",
               up.c_str() + 1, up_power);
      if (reads_back(text, value)) {
        mantissa = up;
        power = up_power;
        found = true;
      }
    }
    // Dropping zeros leaves the power alone, as it belongs to the first digit: "120" with power 5
    // becomes "12", still 1.2e5.
    if (found) {
      while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
      *digits = mantissa;
      *exponent = power;
      return;
    }
  }
}

template <typename T>
char* c_shortest(T value, char* out) {
  char* p = out;
  // signbit also sees the sign of -0, which value < 0 would miss.
  if (std::signbit(value)) *p++ = '-';
  if (std::isnan(value) || std::isinf(value)) {
    strcpy(p, std::isnan(value) ? "nan" : "inf");
    return p + 3;
  }
  if (value == 0) {
    *p++ = '0';
    return p;
  }
  c_locale_scope scope;
  std::string digits;
  int exponent;
  shortest_digits(value, &digits, &exponent);
  int count = static_cast<int>(digits.size());
  // Lengths without the sign. 100000 has the digit "1" and exponent 5: "1e+05" takes 1 + 0 + 2 + 2
  // = 5 against 6, so it is written scientific. 0.001 takes 5 either way, and a tie goes to the
  // plain form. 1234.5 takes 10 against 6.
  int exponent_digits = std::abs(exponent) >= 100 ? 3 : 2;
  int scientific = count + (count > 1) + 2 + exponent_digits;
  int fixed = exponent >= 0 ? (exponent + 1 >= count ? exponent + 1 : count + 1)
                            : 2 + (-exponent - 1) + count;
  if (scientific < fixed) {
    p += snprintf(p, 32, "%c%s%se%c%02d", digits[0], count > 1 ? "." : "", digits.c_str() + 1,
                  exponent < 0 ? '-' : '+', std::abs(exponent));
  } else if (exponent + 1 >= count) {
    // An integer: its exact digits, as long as the shortest.
    p += snprintf(p, 320, "%.0f", std::fabs(static_cast<double>(value)));
  } else if (exponent >= 0) {
    // Digits "12345" with exponent 3 split after the fourth: "1234", the point, "5".
    p += snprintf(p, 64, "%.*s.%s", exponent + 1, digits.c_str(), digits.c_str() + exponent + 1);
  } else {
    std::string zeros(-exponent - 1, '0');
    p += snprintf(p, 64, "0.%s%s", zeros.c_str(), digits.c_str());
  }
  return p;
}

}  // namespace

bool c_decimal_from_chars(const char* first, const char* last, float* value) {
  return c_from_chars(first, last, value);
}

bool c_decimal_from_chars(const char* first, const char* last, double* value) {
  return c_from_chars(first, last, value);
}

char* c_shortest_to_chars(float value, char* out) {
  return c_shortest(value, out);
}

char* c_shortest_to_chars(double value, char* out) {
  return c_shortest(value, out);
}

char* c_fixed_to_chars(double value, char* out) {
  c_locale_scope scope;
  // The longest result, the lowest double, has a sign, 309 digits, a point and six decimals: 317
  // characters and the terminating zero, within fixed_chars.
  return out + snprintf(out, fixed_chars, "%f", value);
}

#if defined(__cpp_lib_to_chars)

// The text must come without a sign, as from_chars would accept a minus that the c_ form refuses.
// Parsing into a local leaves *value untouched on failure.
template <typename T>
static bool library_from_chars(const char* first, const char* last, T* value) {
  T result;
  auto [end, error] = std::from_chars(first, last, result, std::chars_format::general);
  if (error != std::errc()) return false;
  *value = result;
  return true;
}

bool decimal_from_chars(const char* first, const char* last, float* value) {
  return library_from_chars(first, last, value);
}

bool decimal_from_chars(const char* first, const char* last, double* value) {
  return library_from_chars(first, last, value);
}

// out must have room for shortest_chars bytes; the longest double, such as
// -2.2250738585072014e-308, takes 24.
char* shortest_to_chars(float value, char* out) {
  return std::to_chars(out, out + shortest_chars, value).ptr;
}

char* shortest_to_chars(double value, char* out) {
  return std::to_chars(out, out + shortest_chars, value).ptr;
}

char* fixed_to_chars(double value, char* out) {
  auto [end, error] = std::to_chars(out, out + fixed_chars - 1, value, std::chars_format::fixed, 6);
  return error == std::errc() ? end : c_fixed_to_chars(value, out);
}

#else

bool decimal_from_chars(const char* first, const char* last, float* value) {
  return c_decimal_from_chars(first, last, value);
}

bool decimal_from_chars(const char* first, const char* last, double* value) {
  return c_decimal_from_chars(first, last, value);
}

char* shortest_to_chars(float value, char* out) {
  return c_shortest_to_chars(value, out);
}

char* shortest_to_chars(double value, char* out) {
  return c_shortest_to_chars(value, out);
}

char* fixed_to_chars(double value, char* out) {
  return c_fixed_to_chars(value, out);
}

#endif
