#pragma once
// Finds one byte value in a text again and again, front to back, for a reader that asks for the
// end of each short line: the places of the byte are marked 64 bytes at a time, so a line costs
// a look at a mask instead of a search of its own.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zf {

class ByteFinder {
 public:
  ByteFinder() = default;
  ByteFinder(const char* text, std::size_t size, char byte)
      : text_(text), size_(size), byte_(byte) {}

  // The first place in [from, limit) that holds the byte; limit when there is none. limit is at
  // most the text's size. The bytes before from may be changed between calls, not those after.
  std::size_t find(std::size_t from, std::size_t limit) {
    std::size_t block = from & ~kBlockMask;
    std::uint64_t marks = marks_of(block) & (~std::uint64_t{0} << (from - block));
    while (marks == 0) {
      block += kBlock;
      if (block >= limit) return limit;
      marks = marks_of(block);
    }
    const std::size_t at = block + static_cast<std::size_t>(std::countr_zero(marks));
    return at < limit ? at : limit;
  }

 private:
  static constexpr std::size_t kBlock = 64;
  static constexpr std::size_t kBlockMask = kBlock - 1;

  // Bit i: the byte at block + i is the one looked for. Kept for the block last asked about.
  std::uint64_t marks_of(std::size_t block) {
    if (block != block_) {
      block_ = block;
      marks_ = block + kBlock <= size_ ? whole_block(text_ + block) : part_block(block);
    }
    return marks_;
  }

  std::uint64_t whole_block(const char* at) const {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(byte_);
    std::uint64_t marks = 0;
    for (int k = 0; k < 4; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * k));
      const auto bits =
          static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wanted)));
      marks |= std::uint64_t{bits} << (16 * k);
    }
    return marks;
#else
    std::uint64_t marks = 0;
    for (std::size_t i = 0; i < kBlock; ++i) marks |= std::uint64_t{at[i] == byte_} << i;
    return marks;
#endif
  }

  std::uint64_t part_block(std::size_t block) const {
    std::uint64_t marks = 0;
    for (std::size_t i = block; i < size_; ++i)
      marks |= std::uint64_t{text_[i] == byte_} << (i - block);
    return marks;
  }

  const char* text_ = nullptr;
  std::size_t size_ = 0;
  char byte_ = 0;
  std::size_t block_ = ~std::size_t{0};
  std::uint64_t marks_ = 0;
};

}  // namespace zf
