// The rounding the program does without the maths library gives what <cmath> gives, bit for
// bit, on halves, near-halves, signs, zeros, large values, NaN and the infinities.
#include "text/rounding.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace zf {
namespace {

std::vector<double> edge_values() {
  std::vector<double> values = {0.0,
                                0.5,
                                1.5,
                                2.5,
                                0.49999999999999994,
                                0.5000000000000001,
                                1.0,
                                2.4999999999999996,
                                3.5,
                                1e-300,
                                4503599627370495.5,  // 2^52 - 0.5
                                4503599627370496.0,  // 2^52
                                9007199254740993.0,
                                1e300,
                                123.456,
                                99.5,
                                100.5,
                                0.27 * 100001,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::denorm_min()};
  for (double x = -20; x <= 20; x += 0.125) values.push_back(x);
  const std::size_t plain = values.size();
  for (std::size_t i = 0; i < plain; ++i) values.push_back(-values[i]);
  return values;
}

std::uint64_t bits(double x) { return std::bit_cast<std::uint64_t>(x); }

TEST(Rounding, AsTheMathsLibraryGivesIt) {
  for (const double x : edge_values()) {
    EXPECT_EQ(bits(nearest_even(x)), bits(std::nearbyint(x))) << x;
    EXPECT_EQ(bits(round_half_away(x)), bits(std::round(x))) << x;
    if (std::fabs(x) < 1e18) {
      EXPECT_EQ(round_to_long(x), std::lround(x)) << x;
      EXPECT_EQ(round_to_long_long(x), std::llround(x)) << x;
    }
  }
  EXPECT_TRUE(std::isnan(nearest_even(std::nan(""))));
  EXPECT_TRUE(std::isnan(round_half_away(std::nan(""))));
}

// Exact as far as a double holds a power of ten (the pictures use a few decimals); above, the
// correctly rounded value, where std::pow may differ by one unit at a tie (10^23).
TEST(Rounding, PowersOfTen) {
  for (int n = 0; n <= 22; ++n) EXPECT_EQ(bits(power_of_ten(n)), bits(std::pow(10.0, n))) << n;
  EXPECT_EQ(power_of_ten(23), 1e23);
  EXPECT_EQ(power_of_ten(40), 1e40);
}

}  // namespace
}  // namespace zf
