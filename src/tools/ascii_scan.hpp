#pragma once
// Looks at a bank's text eight bytes at a time: where one of two bytes comes next, and whether
// a text is plain ASCII that a test file takes as it stands.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zf {

namespace ascii_scan {

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
inline constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;

// Eight bytes with the first in the lowest place, whatever the machine's byte order.
inline std::uint64_t load(const char* at) {
  std::uint64_t x;
  std::memcpy(&x, at, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

// Bit 7 of each byte of x that equals c, exactly.
inline std::uint64_t bytes_equal(std::uint64_t x, unsigned char c) {
  const std::uint64_t v = x ^ (kOnes * c);
  return ~(((v & kLow) + kLow) | v | kLow);
}

}  // namespace ascii_scan

// The first a, b or c in text at or after from, or npos.
inline std::size_t find_one_of(std::string_view text, std::size_t from, char a, char b, char c) {
  using namespace ascii_scan;
  std::size_t at = from;
#if defined(__SSE2__)
  // Sixteen bytes at a time, then eight.
  const __m128i wanted_a = _mm_set1_epi8(a);
  const __m128i wanted_b = _mm_set1_epi8(b);
  const __m128i wanted_c = _mm_set1_epi8(c);
  for (; at + 16 <= text.size(); at += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const int marks = _mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, wanted_a), _mm_cmpeq_epi8(x, wanted_b)),
                     _mm_cmpeq_epi8(x, wanted_c)));
    if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(marks)));
  }
#endif
  for (; at + 8 <= text.size(); at += 8) {
    const std::uint64_t x = load(text.data() + at);
    const std::uint64_t marks = bytes_equal(x, static_cast<unsigned char>(a)) |
                                bytes_equal(x, static_cast<unsigned char>(b)) |
                                bytes_equal(x, static_cast<unsigned char>(c));
    if (marks != 0) return at + static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  }
  for (; at < text.size(); ++at) {
    if (text[at] == a || text[at] == b || text[at] == c) return at;
  }
  return std::string_view::npos;
}

// The first a or b in text at or after from, or npos.
inline std::size_t find_either(std::string_view text, char a, char b, std::size_t from = 0) {
  return find_one_of(text, from, a, b, a);
}

namespace ascii_scan {

// stands_as_is eight bytes at a time, for machines without SSE2.
inline bool stands_as_is_by_eights(std::string_view text) {
  std::uint64_t odd = 0;
  std::uint64_t blank_before = 0;  // bit 7: the byte before the eight is a blank
  std::size_t at = 0;
  for (; at + 8 <= text.size() && odd == 0; at += 8) {
    const std::uint64_t x = load(text.data() + at);
    const std::uint64_t blanks = bytes_equal(x, ' ');
    odd = (x & kHigh) | ((x - kOnes * 32) & ~x & kHigh) | bytes_equal(x, 127) |
          bytes_equal(x, '\\') | bytes_equal(x, '<') | bytes_equal(x, '&') | bytes_equal(x, '*') |
          (blanks & ((blanks << 8) | blank_before));
    blank_before = blanks >> 56;
  }
  if (odd != 0) return false;
  bool blank = blank_before != 0;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c < 32 || c > 126 || c == '\\' || c == '<' || c == '&' || c == '*' ||
        (c == ' ' && blank))
      return false;
    blank = c == ' ';
  }
  return true;
}

}  // namespace ascii_scan

// True when every byte is printable ASCII (32 to 126) other than "\\", "<", "&" and "*", and no
// two blanks stand together: such a text reads the same in every markup, and a test file takes
// it as it stands once the blanks at its ends are gone.
inline bool stands_as_is(std::string_view text) {
#if defined(__SSE2__)
  const auto odd_or_double = [](__m128i x, unsigned& blank_before) {
    const __m128i printable =
        _mm_and_si128(_mm_cmpgt_epi8(x, _mm_set1_epi8(31)), _mm_cmplt_epi8(x, _mm_set1_epi8(127)));
    const __m128i marks = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('\\')), _mm_cmpeq_epi8(x, _mm_set1_epi8('<'))),
        _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('&')), _mm_cmpeq_epi8(x, _mm_set1_epi8('*'))));
    const auto blanks = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
    const bool odd = _mm_movemask_epi8(_mm_andnot_si128(marks, printable)) != 0xFFFF ||
                     (blanks & ((blanks << 1) | blank_before)) != 0;
    blank_before = blanks >> 15;
    return odd;
  };
  const char* const data = text.data();
  const std::size_t size = text.size();
  unsigned blank_before = 0;
  if (size < 16) {
    // Filled up with letters, which change nothing.
    char padded[16];
    std::memset(padded, 'a', sizeof padded);
    std::memcpy(padded, data, size);
    return !odd_or_double(_mm_loadu_si128(reinterpret_cast<const __m128i*>(padded)), blank_before);
  }
  std::size_t at = 0;
  for (; at + 16 <= size; at += 16) {
    if (odd_or_double(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), blank_before))
      return false;
  }
  // The last sixteen bytes, some of them looked at already, which changes nothing.
  blank_before = 0;
  return at == size ||
         !odd_or_double(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + size - 16)),
                        blank_before);
#else
  return ascii_scan::stands_as_is_by_eights(text);
#endif
}

}  // namespace zf
