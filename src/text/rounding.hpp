#pragma once
// Rounding of doubles without the maths library: the program needs only these, and libm is one
// library less to load in every run. Each gives the same result as its <cmath> namesake in the
// default rounding mode, bit for bit (a test holds them to it).
#include <cstdint>
#include <cstdlib>
#include <string>

namespace zf {

// std::nearbyint: to the nearest whole number, a half to the even one.
inline double nearest_even(double x) {
  const double magnitude = __builtin_fabs(x);
  // Larger values are whole already (and NaN and the infinities stay as they are).
  if (!(magnitude < 0x1p52)) return x;
  // Adding 2^52 leaves no bits below the point, rounded by the processor's own mode.
  return __builtin_copysign((magnitude + 0x1p52) - 0x1p52, x);
}

// std::round: to the nearest whole number, a half away from zero.
inline double round_half_away(double x) {
  const double magnitude = __builtin_fabs(x);
  if (!(magnitude < 0x1p52)) return x;
  double whole = static_cast<double>(static_cast<std::int64_t>(magnitude));
  if (magnitude - whole >= 0.5) whole += 1;  // exact: both are below 2^52
  return __builtin_copysign(whole, x);
}

// std::lround and std::llround for values that fit.
inline long round_to_long(double x) { return static_cast<long>(round_half_away(x)); }
inline long long round_to_long_long(double x) { return static_cast<long long>(round_half_away(x)); }

// 10^n for n >= 0: exact up to 10^22, as std::pow gives it; above, the correctly rounded value
// strtod reads, where std::pow may differ by a unit in the last place at a tie (10^23).
inline double power_of_ten(int n) {
  if (n >= 0 && n <= 22) {
    double p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
  }
  return std::strtod(("1e" + std::to_string(n)).c_str(), nullptr);
}

}  // namespace zf
