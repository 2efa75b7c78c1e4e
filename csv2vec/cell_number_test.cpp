#include "csv2vec/cell_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

// A field is a value only when all of it is a plain decimal number that a 32-bit float holds;
// the float is the C library's reading of the same text.
TEST(CellNumber, PlainDecimalsFiniteAsFloats) {
  struct {
    const char* field;
    bool number;
  } cases[] = {
      {"1", true},      {" 2.5 ", true}, {"+1e3", true},  {"-.5", true},          {"1.", true},
      {"7E-2", true},   {"\t0\r", true}, {"1e-50", true}, {"340282346e30", true}, {"1e39", false},
      {"-4e38", false}, {"nan", false},  {"inf", false},  {"-Infinity", false},   {"0x10", false},
      {"1,5", false},   {"", false},     {"  ", false},   {"1e", false},          {"e5", false},
      {".", false},     {"-", false},    {"1 2", false},  {"12abc", false},       {"1.2.3", false},
      {"5%", false},    {"1e+", false},  {"--1", false},
  };
  for (const auto& c : cases) {
    float value = -1;
    double wide = -1;
    EXPECT_EQ(cell_number(c.field, &value, &wide), c.number) << '"' << c.field << '"';
    if (!c.number) continue;
    std::string text(trim_blanks(c.field));
    float expected = strtof(text.c_str(), nullptr);
    EXPECT_EQ(memcmp(&value, &expected, sizeof value), 0) << c.field;
    EXPECT_EQ(wide, strtod(text.c_str(), nullptr)) << c.field;
  }
}

TEST(CellNumber, DecimalButNotFinite) {
  EXPECT_TRUE(is_decimal("1e39"));
  EXPECT_FALSE(is_decimal("inf"));
  EXPECT_FALSE(is_decimal(" 1"));
}
