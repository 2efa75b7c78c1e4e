/*
 * Holds the number conversions to the C library's behaviour. The integer scans run through tables
 * that give each text's value and the part left unread, while the float conversions and the fixed
 * formatting are compared with sscanf, strtod and snprintf called on the same input. Both float
 * tests gather hand-picked and random texts and pass them to one comparing helper. The random
 * generators have constant seeds, so a failing input comes back on the next run with the same
 * library.
 */
#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

// The end is where the conversion stopped: what follows the number is the caller's to judge.
TEST(ScanInt, PercentIRules) {
  // The base follows the text's start. In "08" the leading 0 selects octal, where 8 is no digit,
  // so the value is 0 and "8" is left; "0xg" has no hexadecimal digit, so only its 0 is read. A
  // number beyond int is clamped, but the end still passes all of its digits.
  struct {
    const char* text;
    bool ok;
    int value;
    const char* rest;  // what follows the number
  } cases[] = {
      {"13", true, 13, ""},
      {"  -7 words", true, -7, " words"},
      {"010", true, 8, ""},
      {"0x10", true, 16, ""},
      {"0xg", true, 0, "xg"},
      {"+5", true, 5, ""},
      {"08", true, 0, "8"},
      {"2.5,1.3", true, 2, ".5,1.3"},
      {"abc", false, 0, ""},
      {"", false, 0, ""},
      {"99999999999;1", true, 2147483647, ";1"},
      {"-99999999999", true, -2147483647 - 1, ""},
  };
  for (const auto& c : cases) {
    // No row expects -1, so a conversion that reports success without storing a value is caught.
    int value = -1;
    const char* end = nullptr;
    EXPECT_EQ(scan_int(c.text, &value, &end), c.ok) << c.text;
    // After a failure neither output is looked at: scan_int returns before it writes them, and the
    // 0 and "" of those rows are fillers.
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_STREQ(end, c.rest) << c.text;
    }
  }
}

// The base is always ten here, so "010" is 10 and "0x10" stops after its 0. There is no success
// flag: "x" gives 0 just as "0" would, and only the end, still at the start of the text, tells
// them apart.
TEST(ParseAtoi, DecimalOnly) {
  struct {
    const char* text;
    int value;
    const char* rest;
  } cases[] = {
      {" 12 words", 12, " words"},
      {"0x10", 0, "x10"},
      {"010", 10, ""},
      {"x", 0, "x"},
      {"3;4", 3, ";4"},
      {"", 0, ""},
  };
  for (const auto& c : cases) {
    const char* end = nullptr;
    EXPECT_EQ(parse_atoi(c.text, &end), c.value) << c.text;
    EXPECT_STREQ(end, c.rest) << c.text;
  }
}

// scan_float gives what sscanf " %f" gives, and parse_atof what strtod gives, bit for bit.
static void expect_c_library_results(const std::vector<std::string>& texts) {
  for (const std::string& text : texts) {
    // Both start from the same value, but they are compared only when sscanf converted something.
    float expected = -77, actual = -77;
    bool ok = sscanf(text.c_str(), "%f", &expected) == 1;
    ASSERT_EQ(scan_float(text.c_str(), &actual), ok) << text;
    if (ok) {
      // The bytes are compared because == would let -0 pass for 0 and would fail a NaN against an
      // identical NaN.
      ASSERT_EQ(std::memcmp(&expected, &actual, sizeof(float)), 0) << text;
    }
    // This comparison also runs for texts without a number, such as "abc", where both sides must
    // give 0.
    double expected_double = strtod(text.c_str(), nullptr),
           actual_double = parse_atof(text.c_str());
    ASSERT_EQ(std::memcmp(&expected_double, &actual_double, sizeof(double)), 0) << text;
  }
}

// Every form, those read by std::from_chars and those left to the C library, gives exactly
// what the C library gives.
TEST(ScanFloat, SameResultAsTheCLibrary) {
  // The list crosses the borders between the two ways of reading. "+-5" has a second sign where
  // read_decimal wants a digit or a point, so it goes to the C library; "1e" and "100ergs" have no
  // digits after the e. "1e-50" is too small for a float but an ordinary double, so scan_float and
  // parse_atof treat the same text differently.
  std::vector<std::string> texts = {"0.5",
                                    "1.25e1",
                                    "-3",
                                    "+4.",
                                    ".5",
                                    "1e",
                                    "1ex",
                                    "100ergs",
                                    "0x1p3",
                                    "-0X1.8p1",
                                    "+.5",
                                    "+-5",
                                    "-+5",
                                    "- 5",
                                    "+nan",
                                    "nan(12)",
                                    "nan",
                                    "-inf",
                                    "1e999",
                                    "1e-50",
                                    "-0",
                                    "  7.0 # c",
                                    "1,5",
                                    "abc",
                                    ".",
                                    "-",
                                    "3.4028235e38",
                                    "1.17549435e-38",
                                    "0.1000000000000000055511151231257827",
                                    "123456789012345678901234567890"};
  std::mt19937 random(12345);
  printf("seed 12345\n");
  for (int i = 0; i < 20000; ++i) {
    std::uniform_real_distribution<double> mantissa(-10, 10);
    // The exponents run past both ends of float's range, about 1e-45 to 3e38, so the texts include
    // subnormal, underflowing and overflowing floats, while as doubles they all stay in range.
    std::uniform_int_distribution<int> exponent(-45, 40), digits(1, 12);
    char text[64];
    // %g may write an exponent of its own: 9.6 with one digit becomes 1e+01, and the text is then
    // "1e+01e5". Reading has to stop at the second e.
    snprintf(text, sizeof text, "%.*ge%d", digits(random), mantissa(random), exponent(random));
    texts.push_back(text);
    snprintf(text, sizeof text, "%.*f", digits(random), mantissa(random));
    texts.push_back(text);
  }
  expect_c_library_results(texts);
}

TEST(FormatFixed, SameTextAsPrintf) {
  std::mt19937 random(777);
  printf("seed 777\n");
  // 0.0000005 and 0.0000015 look like ties at the sixth decimal, but the doubles nearest to them
  // are not exact ties, so the stored value decides the rounding. -0.0 keeps its sign in the text.
  std::vector<double> values = {0,      -0.0, 0.5,      1,   0.0000005, 0.0000015,
                                2.5e-7, 1e30, -3.37e38, NAN, INFINITY,  -INFINITY};
  std::uniform_real_distribution<float> unit(0, 1);
  for (int i = 0; i < 100000; ++i) values.push_back(unit(random));
  // The scale runs from 2^-100 to 2^99. Up to 2^-21, about 0.00000048, the values lie below half
  // of the last decimal and print as zero.
  for (int i = 0; i < 1000; ++i) values.push_back(std::ldexp(unit(random), i % 200 - 100));
  for (double v : values) {
    char expected[400], actual[400];
    snprintf(expected, sizeof expected, "%f", v);
    size_t length = format_fixed(v, actual);
    ASSERT_STREQ(actual, expected);
    ASSERT_EQ(length, strlen(expected));
  }
}

// The plain decimal forms of data files, which std::from_chars reads: leading zeros, many
// digits, exponents near the largest powers of ten that float and double hold exactly.
TEST(ScanFloat, PlainDecimalsAsTheCLibrary) {
  // 16777217 is 2^24 + 1, halfway between two floats, and 9007199254740993 is 2^53 + 1, halfway
  // between two doubles. 1e10 and 1e22 are the last powers of ten that float and double hold
  // exactly, hence the neighbours 1e11, 3e23 and 1e-23.
  std::vector<std::string> texts = {"0",
                                    "-0.0",
                                    "000",
                                    "00012.5000",
                                    "0.000000001",
                                    "-0.000123",
                                    "16777216",
                                    "16777217",
                                    "16777217.0",
                                    "9007199254740993",
                                    "1234567890123456789",
                                    "12345678901234567890",
                                    "0.00000000000000000001234567890123456789",
                                    "1e10",
                                    "1e11",
                                    "3e22",
                                    "3e23",
                                    "1.5e-10",
                                    "1.5e-11",
                                    "1e-22",
                                    "1e-23",
                                    "4.5e+3",
                                    "7.e2",
                                    "-.25",
                                    "1e+",
                                    "2e-x",
                                    "9.999999e-1",
                                    "123456789e-28"};
  std::mt19937 random(2024);
  printf("seed 2024\n");
  std::uniform_int_distribution<int> digit(0, 9), count(1, 21), exponent(-30, 30), sign(0, 2);
  for (int i = 0; i < 50000; ++i) {
    std::string text = sign(random) == 0 ? "-" : "";
    // Zero to seven digits come before the point, so some texts begin with it, but at least one
    // always follows, so each text is a number. Together they reach 28 digits, more than 64 bits
    // can hold.
    int before = count(random) % 8, after = count(random);
    for (int k = 0; k < before; ++k) text += static_cast<char>('0' + digit(random));
    text += '.';
    for (int k = 0; k < after; ++k) text += static_cast<char>('0' + digit(random));
    if (i % 3 == 0) text += "e" + std::to_string(exponent(random));
    texts.push_back(text);
  }
  expect_c_library_results(texts);
}

// Exact halfway cases (k / 2^n with n above 6 digits' worth), values just below 2^53 and
// beyond it, negatives that round to zero, subnormals, and random doubles of every size.
TEST(FormatFixed, RoundsLikePrintfAtEveryMagnitude) {
  // 0.0078125 and 0.0234375 are exact ties, which go to the even digit: 0.007812 and 0.023438.
  std::vector<double> values = {0.0078125,
                                0.0234375,
                                1.0000005,
                                2.5e-7,
                                -1e-9,
                                -0.0000005,
                                0.9999995,
                                9.9999995,
                                4503599627370495.5,
                                9007199254740991.0,
                                9007199254740992.0,
                                9007199254740993.0,
                                1e300,
                                4.9e-324,
                                -2.2250738585072014e-308};
  for (int n = 1; n <= 30; ++n) {
    // An odd k keeps the fraction in lowest terms, so it has exactly n decimals. Up to n = 6
    // nothing is rounded, n = 7 always ends in a 5 and is a tie, and a larger n falls beside the
    // tie.
    for (int k = 1; k < 64; k += 2) values.push_back(std::ldexp(k, -n));
  }
  std::mt19937_64 random(99);
  printf("seed 99\n");
  for (int i = 0; i < 200000; ++i) {
    uint64_t bits = random();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Random bits reach every exponent, including the one kept for infinities and NaNs, which are
    // dropped here.
    if (std::isfinite(v)) values.push_back(v);
    // The shift leaves 53 bits, which a double holds exactly; the scale then moves the binary
    // point through and beyond them.
    values.push_back(std::ldexp(static_cast<double>(bits >> 11), -static_cast<int>(i % 120)));
  }
  for (double v : values) {
    // The longest text is that of the largest negative double: a sign, 309 digits, the point, six
    // decimals and the terminator, 318 bytes.
    char expected[400], actual[400];
    snprintf(expected, sizeof expected, "%f", v);
    size_t length = format_fixed(v, actual);
    ASSERT_STREQ(actual, expected) << std::hexfloat << v;
    ASSERT_EQ(length, strlen(expected));
  }
}
