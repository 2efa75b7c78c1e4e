/*
 * Runs lists of values through the first pass and fix_bounds, then checks the bounds, the report
 * text and single scaled values. The tests share fixed_scale, which builds a finished scale from
 * one scale_case. Scales of zero width end the process, so those cases run as death tests.
 */
#include "common/value_scale.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "common/diagnostics.h"
#include "tests/support/report.h"

namespace {

// The expected fields serve the table of BoundsAndReport; the other tests fill them with zeros and
// an empty text, which nothing reads.
struct scale_case {
  const char* name;
  std::vector<float> values;
  // Empty when the user gave no such bound, which differs from a given 0.
  std::optional<float> lower, upper;
  float expected_lower, expected_upper;
  const char* report;
};

value_scale fixed_scale(const scale_case& c) {
  value_scale scale;
  for (float v : c.values) note_value(scale, v);
  // The flag has to go with the bound, before fix_bounds, which otherwise overwrites the bound
  // with the computed one.
  if (c.lower) scale.lower = *c.lower, scale.lower_given = true;
  if (c.upper) scale.upper = *c.upper, scale.upper_given = true;
  fix_bounds(scale);
  return scale;
}

TEST(ValueScale, BoundsAndReport) {
  // The data 3, 3 widen to 2.5 and 3.5, of which only the upper end counts, as the lower one is
  // not below 0. With 0.2 it is the reverse: -0.3 becomes the lower bound, while 0.7 stays under
  // 1.
  const scale_case cases[] = {
      {"all 3", {3, 3}, {}, {}, 0, 3.5f, "Scaling: [0.000000, 3.500000] -> [0, 1]\n"},
      {"all 0.2", {0.2f}, {}, {}, -0.3f, 1, "Scaling: [-0.300000, 1.000000] -> [0, 1]\n"},
      {"0..10 with -u 5",
       {0, 10},
       {},
       5.0f,
       0,
       5,
       "Scaling: [0.000000, 5.000000] -> [0, 1]\nScaling: [5.000000, 10.000000] -> 1\n"},
      {"0..1 with -l 0.5",
       {0, 1},
       0.5f,
       {},
       0.5f,
       1,
       "Scaling: [0.000000, 0.500000] -> 0\nScaling: [0.500000, 1.000000] -> [0, 1]\n"},
      {"-2..0.5", {-2, 0.5f}, {}, {}, -2, 1, "Scaling: [-2.000000, 1.000000] -> [0, 1]\n"},
      {"-l 3 -u 2", {0, 1}, 3.0f, 2.0f, 0, 1, "Scaling: [0.000000, 1.000000] -> [0, 1]\n"},
      {"-l 20 alone", {0, 10}, 20.0f, {}, 0, 10, "Scaling: [0.000000, 10.000000] -> [0, 1]\n"},
      {"no values", {}, {}, {}, 0, 1, "Scaling: [0.000000, 1.000000] -> [0, 1]\n"},
  };
  for (const scale_case& c : cases) {
    value_scale scale = fixed_scale(c);
    EXPECT_EQ(scale.lower, c.expected_lower) << c.name;
    EXPECT_EQ(scale.upper, c.expected_upper) << c.name;
    EXPECT_EQ(scaling_report(scale), c.report) << c.name;
  }
}

TEST(ValueScale, ScaledValuesClampAtTheEnds) {
  // The scale is 0 to 3.5, and 3 / 3.5 is 0.857143 to six decimals.
  value_scale scale = fixed_scale({"", {3}, {}, {}, 0, 0, ""});
  char text[32];
  snprintf(text, sizeof text, "%f", scale_value(scale, 3.0f));
  EXPECT_STREQ(text, "0.857143");
  // The scale is -0.3 to 1, so 0.2 lies 0.5 along a width of 1.3, which is 0.384615.
  value_scale small = fixed_scale({"", {0.2f}, {}, {}, 0, 0, ""});
  snprintf(text, sizeof text, "%f", scale_value(small, 0.2f));
  EXPECT_STREQ(text, "0.384615");
  // With the upper bound 5 below the data's 10, 7 clamps to 1, while 2.5 falls exactly halfway.
  value_scale unit = fixed_scale({"", {0, 10}, {}, 5.0f, 0, 0, ""});
  EXPECT_EQ(scale_value(unit, 0), 0.0f);
  EXPECT_EQ(scale_value(unit, 5), 1.0f);
  EXPECT_EQ(scale_value(unit, 7), 1.0f);
  EXPECT_EQ(scale_value(unit, -1), 0.0f);
  EXPECT_EQ(scale_value(unit, 2.5), 0.5f);
}

TEST(ValueScale, ZeroWidthIsRefused) {
  set_program_name("vecps", name_case::as_typed);
  // The given lower bound 1 meets the computed upper bound 1. They are equal, not crossed, so
  // fix_bounds does not fall back on the computed pair.
  EXPECT_EXIT(as_program([&] {
                fixed_scale({"", {0, 1}, 1.0f, {}, 0, 0, ""});
              }),
              testing::ExitedWithCode(1),
              testing::Eq("\nError vecps: Lower and upper bound are both 1.000000: the scale "
                          "has no width\n\n"));
  // Here both bounds are given, and data that spread from 0 to 5 do not save the scale.
  EXPECT_EXIT(as_program([&] {
                fixed_scale({"", {0, 5}, 2.0f, 2.0f, 0, 0, ""});
              }),
              testing::ExitedWithCode(1), testing::HasSubstr("both 2.000000"));
}

}  // namespace
