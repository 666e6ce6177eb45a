#pragma once
// The 64-bit Mersenne Twister (the draws of std::mt19937_64 for the same seed), with the
// twist's choice of the matrix made without a branch: that bit is random, and a branch on it
// is mispredicted half the time, which made every draw cost about three times as much.
#include <array>
#include <cstddef>
#include <cstdint>

namespace zf {

class Twister {
 public:
  explicit Twister(std::uint64_t seed) {
    state_[0] = seed;
    for (std::size_t i = 1; i < kSize; ++i)
      state_[i] = kInitMultiplier * (state_[i - 1] ^ (state_[i - 1] >> 62)) + i;
  }
  std::uint64_t operator()() {
    if (next_ >= kSize) refill();
    return tempered_[next_++];
  }

 private:
  static constexpr std::size_t kSize = 312;
  static constexpr std::size_t kShift = 156;
  static constexpr std::uint64_t kMatrix = 0xB5026F5AA96619E9ULL;
  static constexpr std::uint64_t kInitMultiplier = 6364136223846793005ULL;
  static constexpr std::uint64_t kUpper = ~std::uint64_t{0} << 31;

  static std::uint64_t twist(std::uint64_t word, std::uint64_t next, std::uint64_t far) {
    const std::uint64_t y = (word & kUpper) | (next & ~kUpper);
    return far ^ (y >> 1) ^ ((std::uint64_t{0} - (y & 1)) & kMatrix);
  }
  void refill() {
    std::size_t k = 0;
    for (; k < kSize - kShift; ++k) state_[k] = twist(state_[k], state_[k + 1], state_[k + kShift]);
    for (; k < kSize - 1; ++k)
      state_[k] = twist(state_[k], state_[k + 1], state_[k + kShift - kSize]);
    state_[kSize - 1] = twist(state_[kSize - 1], state_[0], state_[kShift - 1]);
    // The whole state tempered at once, which the compiler does two words at a time.
    for (std::size_t i = 0; i < kSize; ++i) {
      std::uint64_t z = state_[i];
      z ^= (z >> 29) & 0x5555555555555555ULL;
      z ^= (z << 17) & 0x71D67FFFEDA60000ULL;
      z ^= (z << 37) & 0xFFF7EEE000000000ULL;
      z ^= z >> 43;
      tempered_[i] = z;
    }
    next_ = 0;
  }

  std::array<std::uint64_t, kSize> state_{};
  std::array<std::uint64_t, kSize> tempered_{};  // the draws of the state as it stands
  std::size_t next_ = kSize;
};

}  // namespace zf
