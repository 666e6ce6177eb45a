#pragma once
// The one uniform generator of the run, r in [0, 1); a fixed seed replays a run exactly.
#include <cstdint>

#include "console/twister.hpp"

namespace zf {

class Random {
 public:
  explicit Random(std::uint64_t seed) : engine_(seed) {}
  double next() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
  // 1 + floor(n * r): a whole number from 1 to n with equal chance.
  int pick(int n) { return 1 + static_cast<int>(n * next()); }

 private:
  Twister engine_;
};

}  // namespace zf
