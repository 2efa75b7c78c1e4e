#include "common/float_chars.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/support/random_vectors.h"

// The stand-ins against the standard library's conversions, where it has them.
#if defined(__cpp_lib_to_chars)

namespace {

// Lists the bytes in memory order, so 0 and -0 differ although == holds them equal; 1.0f gives "0
// 0 128 63 " on a little-endian machine.
template <typename T>
std::string bits_of(T value) {
  unsigned char bytes[sizeof value];
  memcpy(bytes, &value, sizeof value);
  std::string text;
  for (unsigned char b : bytes) text += std::to_string(b) + " ";
  return text;
}

// What a caller reads: the conversion's value, or the C library's where it declines.
template <typename T>
std::string read_with(bool (*reader)(const char*, const char*, T*), const std::string& text) {
  T value;
  if (!reader(text.data(), text.data() + text.size(), &value)) {
    // The two branches have the common type double; a float passes through it unchanged, so
    // strtof's single rounding is kept.
    value =
        sizeof(T) == sizeof(float) ? strtof(text.c_str(), nullptr) : strtod(text.c_str(), nullptr);
  }
  return bits_of(value);
}

// Texts at the edges of each reading rule, and random decimals of every length and size.
std::vector<std::string> decimal_texts(unsigned seed) {
  // 16777217 is 2^24 + 1 and 9007199254740993 is 2^53 + 1, the first whole numbers that float and
  // double cannot hold, so both must be rounded. "0x10", "1,5" and "12abc" must stop at the first
  // character that is no part of a decimal.
  std::vector<std::string> texts = {"0",
                                    "000",
                                    "00012.5000",
                                    "0.5",
                                    ".5",
                                    "5.",
                                    ".",
                                    "1e",
                                    "1e+",
                                    "1e-x",
                                    "1ex",
                                    "1E5",
                                    "2.5e-3",
                                    "7.e2",
                                    "1e999",
                                    "1e-50",
                                    "1e-46",
                                    "1e-45",
                                    "1e-320",
                                    "1e-400",
                                    "3e38",
                                    "3.5e38",
                                    "1.7e308",
                                    "1.8e308",
                                    "16777217",
                                    "9007199254740993",
                                    "0x10",
                                    "1,5",
                                    "12abc",
                                    "4.9406564584124654e-324",
                                    "2.2250738585072011e-308",
                                    "0.1000000000000000055511151231257827",
                                    "123456789012345678901234567890"};
  std::mt19937 random(seed);
  // A count of 0 leaves out the digits on that side, so texts without any digit occur too. With
  // kind from 0 to 2, about two thirds of the texts get a point and one third an exponent.
  std::uniform_int_distribution<int> digit(0, 9), count(0, 20), exponent(-330, 310), kind(0, 2);
  for (int i = 0; i < 30000; ++i) {
    std::string text;
    int before = count(random), after = count(random);
    for (int k = 0; k < before; ++k) text += static_cast<char>('0' + digit(random));
    if (kind(random) > 0) text += '.';
    for (int k = 0; k < after; ++k) text += static_cast<char>('0' + digit(random));
    // Odd rounds keep the exponent from -330 to 310, reaching past both ends of double; even
    // rounds divide it by 8, to -41 through 38, about the range of float.
    if (kind(random) == 0) text += "e" + std::to_string(exponent(random) / (i % 2 ? 1 : 8));
    texts.push_back(text);
  }
  return texts;
}

// Powers of two and ten, their neighbours, integers near the float's and double's last exact
// ones, subnormals, and random bit patterns.
template <typename T, typename bits>
std::vector<T> values_to_write(unsigned seed) {
  // As a float 16777217 becomes 16777216, while a double keeps it.
  std::vector<T> values = {0,
                           -T(0),
                           1,
                           -1,
                           T(0.1),
                           T(1) / 3,
                           100,
                           T(1e7),
                           T(1e8),
                           T(123456792),
                           T(16777216),
                           T(16777217),
                           T(9007199254740993.0),
                           T(1e21),
                           T(1e22),
                           T(1e23),
                           std::numeric_limits<T>::max(),
                           std::numeric_limits<T>::min(),
                           std::numeric_limits<T>::denorm_min(),
                           std::numeric_limits<T>::epsilon()};
  // Starting 30 below min_exponent takes in subnormals: for float the first powers, from 2^-155,
  // are 0, as its smallest value is 2^-149. max_exponent itself is left out because that power
  // would be infinite.
  for (int e = std::numeric_limits<T>::min_exponent - 30; e < std::numeric_limits<T>::max_exponent;
       ++e) {
    T power = std::ldexp(T(1), e);
    // Below a power of two the values lie half as far apart as above it, the uneven case for which
    // shortest_digits also tries the next decimal up.
    for (T v : {power, std::nextafter(power, T(0)), std::nextafter(power, T(INFINITY))}) {
      values.push_back(v);
    }
  }
  for (int e = -40; e <= 40; ++e) {
    T power = static_cast<T>(std::pow(10.0, e));
    values.push_back(power);
    values.push_back(std::nextafter(power, T(0)));
  }
  std::mt19937_64 random(seed);
  while (values.size() < 60000) {
    // bits must be as wide as T, since memcpy fills all of v from b; the cast keeps the low bits
    // of the 64-bit random number.
    bits b = static_cast<bits>(random());
    T v;
    memcpy(&v, &b, sizeof v);
    // Patterns that are infinite or not a number are skipped. The push after this one happens in
    // every round, so the list always grows; it adds values of up to three decimals, from 0 to
    // 99.999.
    if (std::isfinite(v)) values.push_back(v);
    values.push_back(static_cast<T>(random() % 100000) / 1000);
  }
  return values;
}

template <typename T>
void expect_same_shortest(const std::vector<T>& values) {
  for (T v : values) {
    char expected[shortest_chars], actual[shortest_chars];
    // to_chars leaves the text unterminated, so the string is built from its start and end.
    std::string library(expected, std::to_chars(expected, expected + sizeof expected, v).ptr);
    std::string stand_in(actual, c_shortest_to_chars(v, actual));
    // ASSERT_EQ returns from this function only, which must therefore be void; the calling test
    // goes on with its next call.
    ASSERT_EQ(stand_in, library) << bits_of(v);
  }
}

}  // namespace

TEST(FloatChars, TheCLibraryReadsAsFromChars) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  for (const std::string& text : decimal_texts(seed)) {
    // The template argument picks the overload of each reader. A text that a reader declines is
    // read by strtof instead, so what must agree is the value a caller ends up with, not whether
    // the reader accepted the text.
    ASSERT_EQ(read_with<float>(c_decimal_from_chars, text),
              read_with<float>(decimal_from_chars, text))
        << text;
    ASSERT_EQ(read_with<double>(c_decimal_from_chars, text),
              read_with<double>(decimal_from_chars, text))
        << text;
  }
}

TEST(FloatChars, TheShortestTextAsToChars) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  // The integer type gives the width of the random patterns: 32 bits for float, 64 for double.
  expect_same_shortest(values_to_write<float, uint32_t>(seed));
  expect_same_shortest(values_to_write<double, uint64_t>(seed));
}

TEST(FloatChars, SixDecimalsAsToChars) {
  unsigned seed = fresh_seed();
  SCOPED_TRACE(seed);
  for (double v : values_to_write<double, uint64_t>(seed)) {
    // Both buffers have the full fixed_chars, as the values include the largest double, which
    // takes 309 digits before the point.
    char expected[fixed_chars], actual[fixed_chars];
    std::string library(expected, fixed_to_chars(v, expected));
    ASSERT_EQ(std::string(actual, c_fixed_to_chars(v, actual)), library) << bits_of(v);
  }
}

#endif
