/*
 * Fits short columns and compares the offset, divisor and scaled floats with exact equality, no
 * tolerance. The cases go from plain columns to constant ones, deviations too small to square, a
 * stride over rows and no scaling at all.
 */
#include "csv2vec/column_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Each case's values are chosen so that the scaled values are exact.
TEST(ColumnScaling, ExactValuesOnASmallFixture) {
  struct {
    scaling_method method;
    std::vector<double> column;
    std::vector<float> scaled;
    double offset, divisor;
  } cases[] = {
      {scaling_method::range, {1, 3, 5}, {0, 0.5f, 1}, 1, 4},
      {scaling_method::range, {-2, 6, 0, 2}, {0, 1, 0.25f, 0.5f}, -2, 8},
      {scaling_method::z, {1, 3, 5}, {-1, 0, 1}, 3, 2},               // sd: sqrt((4 + 0 + 4) / 2)
      {scaling_method::z, {0, 0, 4, 8, 8}, {-1, -1, 0, 1, 1}, 4, 4},  // sqrt(64 / 4)
  };
  for (const auto& c : cases) {
    column_scale scale = fit_scale(c.method, c.column.data(), c.column.size(), 1);
    EXPECT_FALSE(scale.constant);
    EXPECT_EQ(scale.offset, c.offset);
    EXPECT_EQ(scale.divisor, c.divisor);
    for (size_t i = 0; i < c.column.size(); ++i) {
      // as_read is 0 here, so a result such as 0.5 can come only from the double.
      EXPECT_EQ(scaled_value(scale, 0, c.column[i]), c.scaled[i]) << i;
    }
  }
}

TEST(ColumnScaling, ConstantColumnsBecomeZeroWithoutADivision) {
  for (scaling_method method : {scaling_method::range, scaling_method::z}) {
    // The lone 7 matters under z: it must count as constant before count - 1, here 0, divides.
    for (const std::vector<double>& column :
         {std::vector<double>{2.5, 2.5, 2.5}, std::vector<double>{7}, std::vector<double>{0, 0}}) {
      column_scale scale = fit_scale(method, column.data(), column.size(), 1);
      EXPECT_TRUE(scale.constant);
      EXPECT_EQ(scale.smallest, column[0]);
      for (double x : column) {
        float value = scaled_value(scale, 1, x);
        EXPECT_EQ(value, 0.0f);
        // -0.0f equals 0.0f in the comparison above, so the sign is asked for on its own.
        EXPECT_FALSE(std::signbit(value));
      }
    }
  }
}

// Values so close that the deviations' squares underflow count as constant, not as 0 / 0.
TEST(ColumnScaling, DeviationsThatUnderflow) {
  // The mean is 1.5e-300 and each deviation 5e-301 in size; its square, near 2.5e-601, is far
  // below the smallest double and becomes 0.
  std::vector<double> column{1e-300, 2e-300};
  column_scale z = fit_scale(scaling_method::z, column.data(), column.size(), 1);
  EXPECT_TRUE(z.constant);
  EXPECT_EQ(scaled_value(z, 1, 2e-300), 0.0f);
  column_scale range = fit_scale(scaling_method::range, column.data(), column.size(), 1);
  EXPECT_FALSE(range.constant);
  EXPECT_EQ(scaled_value(range, 1, 2e-300), 1.0f);
}

// The stride picks one column out of rows of values; none keeps the float as it was read.
TEST(ColumnScaling, StrideAndNone) {
  std::vector<double> rows{1, 100, 2, 200, 3, 300};
  // From index 1 in steps of 2 the fit reads 100, 200 and 300.
  column_scale second = fit_scale(scaling_method::range, rows.data() + 1, 3, 2);
  EXPECT_EQ(second.smallest, 100);
  EXPECT_EQ(second.largest, 300);
  column_scale none = fit_scale(scaling_method::none, rows.data(), 3, 2);
  EXPECT_EQ(scaled_value(none, 0.1f, 0.1), 0.1f);
}

}  // namespace
