#include "console/twister.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "console/random.hpp"

namespace zf {
namespace {

// The run's draws stay those of the standard engine: a seed replays the forms and tests it
// made before, byte for byte. Several refills of the state for each seed.
TEST(Twister, DrawsWhatTheStandardEngineDraws) {
  for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{5489},
                                   std::uint64_t{20261220}, ~std::uint64_t{0}}) {
    std::mt19937_64 standard(seed);
    Twister ours(seed);
    for (int i = 0; i < 5000; ++i)
      ASSERT_EQ(ours(), standard()) << "seed " << seed << " draw " << i;
  }
}

TEST(Twister, RandomPicksStayTheSameForASeed) {
  std::mt19937_64 standard(7);
  Random random(7);
  for (int i = 0; i < 2000; ++i) {
    const int n = 1 + i % 30;
    const int expected =
        1 + static_cast<int>(n * (static_cast<double>(standard() >> 11) * 0x1.0p-53));
    ASSERT_EQ(random.pick(n), expected) << i;
  }
}

}  // namespace
}  // namespace zf
