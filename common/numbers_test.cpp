#include "common/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

TEST(ScanInt, PercentIRules) {
  struct {
    const char* text;
    bool ok;
    int value;
  } cases[] = {
      {"13", true, 13},         {"  -7 words", true, -7}, {"010", true, 8},
      {"0x10", true, 16},       {"+5", true, 5},          {"08", true, 0},
      {"abc", false, 0},        {"", false, 0},           {"99999999999", true, 2147483647},
      {"-99999999999", true, -2147483647 - 1},
  };
  for (const auto& c : cases) {
    int value = -1;
    EXPECT_EQ(scan_int(c.text, &value), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(ParseAtoi, DecimalOnly) {
  EXPECT_EQ(parse_atoi(" 12 words"), 12);
  EXPECT_EQ(parse_atoi("0x10"), 0);
  EXPECT_EQ(parse_atoi("010"), 10);
  EXPECT_EQ(parse_atoi("x"), 0);
}

// The fast paths must give exactly what the C library gives, on every form.
TEST(ScanFloat, SameResultAsTheCLibrary) {
  std::vector<std::string> texts = {
      "0.5", "1.25e1", "-3", "+4.", ".5", "1e", "1ex", "100ergs", "0x1p3", "nan", "-inf",
      "1e999", "1e-50", "-0", "  7.0 # c", "1,5", "abc", ".", "-", "3.4028235e38", "1.17549435e-38",
      "0.1000000000000000055511151231257827", "123456789012345678901234567890"};
  std::mt19937 random(12345);
  printf("seed 12345\n");
  for (int i = 0; i < 20000; ++i) {
    std::uniform_real_distribution<double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-45, 40), digits(1, 12);
    char text[64];
    snprintf(text, sizeof text, "%.*ge%d", digits(random), mantissa(random), exponent(random));
    texts.push_back(text);
    snprintf(text, sizeof text, "%.*f", digits(random), mantissa(random));
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    float expected = -77, actual = -77;
    bool ok = sscanf(text.c_str(), "%f", &expected) == 1;
    ASSERT_EQ(scan_float(text.c_str(), &actual), ok) << text;
    if (ok) {
      ASSERT_EQ(std::memcmp(&expected, &actual, sizeof(float)), 0) << text;
    }
    double expected_double = strtod(text.c_str(), nullptr), actual_double = parse_atof(text.c_str());
    ASSERT_EQ(std::memcmp(&expected_double, &actual_double, sizeof(double)), 0) << text;
  }
}

TEST(FormatFixed, SameTextAsPrintf) {
  std::mt19937 random(777);
  printf("seed 777\n");
  std::vector<double> values = {0, -0.0, 0.5, 1, 0.0000005, 0.0000015, 2.5e-7, 1e30, -3.37e38,
                                NAN, INFINITY, -INFINITY};
  std::uniform_real_distribution<float> unit(0, 1);
  for (int i = 0; i < 100000; ++i) values.push_back(unit(random));
  for (int i = 0; i < 1000; ++i) values.push_back(std::ldexp(unit(random), i % 200 - 100));
  for (double v : values) {
    char expected[400], actual[400];
    snprintf(expected, sizeof expected, "%f", v);
    size_t length = format_fixed(v, actual);
    ASSERT_STREQ(actual, expected);
    ASSERT_EQ(length, strlen(expected));
  }
}
