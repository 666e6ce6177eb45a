// Counting the line ends of a piece of a file while it is in the cache (count_line_ends of
// files/whole_file.hpp). On a processor with AVX2 the bytes are taken 32 at a time; elsewhere
// in blocks of 8-bit sums, which the compiler turns into vector compares of its own.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "files/whole_file.hpp"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
// glibc's header is C (it uses _Bool), which clang does not take as C++.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#define ZF_GLIBC_CPU_FEATURES 1
#include <sys/platform/x86.h>
#endif
#define ZF_LINE_ENDS_AVX2 1
#endif

namespace zf {

namespace {

struct Counts {
  std::size_t line_feeds = 0;
  std::size_t carriage_returns = 0;
  std::size_t cr_lf_pairs = 0;
  unsigned char any = 0;  // every byte or-ed together
};

// Counts p[i, end) where p[end] may still be read (it is the pair's second byte); returns where
// it stopped.
std::size_t count_bytes(const unsigned char* p, std::size_t i, std::size_t end, Counts& c) {
  while (i < end) {
    const std::size_t block = std::min<std::size_t>(end - i, 255);
    unsigned char lf = 0;
    unsigned char cr = 0;
    unsigned char pair = 0;
    unsigned char any = 0;
    for (std::size_t k = i; k < i + block; ++k) {
      lf = static_cast<unsigned char>(lf + (p[k] == '\n'));
      cr = static_cast<unsigned char>(cr + (p[k] == '\r'));
      pair = static_cast<unsigned char>(pair + ((p[k] == '\r') & (p[k + 1] == '\n')));
      any |= p[k];
    }
    c.line_feeds += lf;
    c.carriage_returns += cr;
    c.cr_lf_pairs += pair;
    c.any |= any;
    i += block;
  }
  return i;
}

#if defined(ZF_LINE_ENDS_AVX2)
// The sum of the 32 counts of 0 to 255 in a register.
__attribute__((target("avx2"))) std::size_t sum_of(__m256i counts) {
  const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
  return static_cast<std::size_t>(_mm256_extract_epi64(sums, 0)) +
         static_cast<std::size_t>(_mm256_extract_epi64(sums, 1)) +
         static_cast<std::size_t>(_mm256_extract_epi64(sums, 2)) +
         static_cast<std::size_t>(_mm256_extract_epi64(sums, 3));
}

// As count_bytes, 32 bytes at a time while 33 remain; the rest is left to count_bytes.
__attribute__((target("avx2"))) std::size_t count_wide(const unsigned char* p, std::size_t i,
                                                       std::size_t end, Counts& c) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  __m256i any = _mm256_setzero_si256();
  while (i + 32 <= end) {
    // Each 8-bit count takes at most 255 steps.
    const std::size_t steps = std::min<std::size_t>((end - i) / 32, 255);
    __m256i lfs = _mm256_setzero_si256();
    __m256i crs = _mm256_setzero_si256();
    __m256i pairs = _mm256_setzero_si256();
    for (std::size_t s = 0; s < steps; ++s, i += 32) {
      const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
      const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i + 1));
      const __m256i is_cr = _mm256_cmpeq_epi8(bytes, cr);
      // A compare gives -1 where it holds: subtracting it counts one.
      lfs = _mm256_sub_epi8(lfs, _mm256_cmpeq_epi8(bytes, lf));
      crs = _mm256_sub_epi8(crs, is_cr);
      pairs = _mm256_sub_epi8(pairs, _mm256_and_si256(is_cr, _mm256_cmpeq_epi8(next, lf)));
      any = _mm256_or_si256(any, bytes);
    }
    c.line_feeds += sum_of(lfs);
    c.carriage_returns += sum_of(crs);
    c.cr_lf_pairs += sum_of(pairs);
  }
  if (_mm256_movemask_epi8(any) != 0) c.any |= 0x80;
  return i;
}

// From the features the C library found when it started: __builtin_cpu_supports would add a
// constructor that asks the processor again in every run, which in a virtual machine is slow.
bool has_avx2() {
#if defined(ZF_GLIBC_CPU_FEATURES)
  static const bool has = CPU_FEATURE_ACTIVE(AVX2);
#else
  static const bool has = __builtin_cpu_supports("avx2");
#endif
  return has;
}
#endif

}  // namespace

void count_line_ends(std::string_view text, ByteSurvey& survey) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  survey.counted = true;
  if (n == 0) return;
  // A pair split between two pieces: the CR ended the piece before.
  if (survey.carriage_returns > 0 && survey.last_was_cr && p[0] == '\n') ++survey.cr_lf_pairs;
  // Every byte but the last is counted with the one after it; the last alone.
  Counts c;
  std::size_t i = 0;
#if defined(ZF_LINE_ENDS_AVX2)
  if (has_avx2()) i = count_wide(p, i, n - 1, c);
#endif
  count_bytes(p, i, n - 1, c);
  survey.line_feeds += c.line_feeds + (p[n - 1] == '\n');
  survey.carriage_returns += c.carriage_returns + (p[n - 1] == '\r');
  survey.cr_lf_pairs += c.cr_lf_pairs;
  survey.last_was_cr = p[n - 1] == '\r';
  survey.beyond_ascii = survey.beyond_ascii || ((c.any | p[n - 1]) & 0x80) != 0;
  survey.carriage_return = survey.carriage_returns > 0;
}

}  // namespace zf
