/*
 * Turns a sheet's field of answer letters into letter indexes, scores them against the right
 * letters and adds them to byte counts kept by position. The index array is filled first, by
 * plain_answers or scored_answers; score_of and the adder from count_adder then read it beside the
 * right letters. Scoring and counting each exist in a 32-byte, a 16-byte and a byte-by-byte form,
 * which have to agree. Arrays read up to padded must carry their filler values past the last
 * position, which count neither as right nor as blank.
 */
#include "tools/sheet_counts.hpp"

#include <bit>

#include "text/processor.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZF_SHEETS_AVX2 1
#define ZF_AVX2 __attribute__((target("avx2")))
#endif

namespace zf {

namespace {

// A letter's index when the byte is one of the first choices letters; anything else gives an
// index of choices or more.
std::uint8_t letter_index(unsigned char c) { return static_cast<std::uint8_t>((c | 0x20) - 'a'); }

// Goes on after a bad byte and writes kNoAnswer there too, so only the returned value tells it
// from a blank. With 4 choices 'C' gives 0x63 - 0x61 = 2, while '-' wraps to 204 and is no letter.
bool plain_answers_one_by_one(const unsigned char* bytes, std::size_t count, std::uint8_t choices,
                              std::uint8_t* out) {
  bool sound = true;
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t k = letter_index(bytes[i]);
    const bool letter = k < choices;
    out[i] = letter ? k : kNoAnswer;
    sound &= letter || bytes[i] == ' ' || bytes[i] == '-';
  }
  return sound;
}

#if defined(__SSE2__)
__m128i load(const std::uint8_t* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
void store(std::uint8_t* at, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(at), bytes);
}
// The sum of the 16 byte counts.
int sum_of(__m128i counts) {
  // Differences from zero add up each half's 8 bytes in a 64-bit lane, at most 8 * 255 = 2040, so
  // the low 32 bits of a lane hold its whole sum.
  const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
  return _mm_cvtsi128_si32(sums) + _mm_cvtsi128_si32(_mm_srli_si128(sums, 8));
}

// add_counts 16 positions at a time; kChoices is the number of choices when it is known as
// the code is made (the letters then stand in registers), else 0.
template <std::size_t kChoices>
void narrow_counts(std::uint8_t* rights, std::uint8_t* letters, const std::uint8_t* answers,
                   const std::uint8_t* right, std::size_t choices, std::size_t padded) {
  const std::size_t n = kChoices != 0 ? kChoices : choices;
  const __m128i one = _mm_set1_epi8(1);
  // The counts are single bytes that do not saturate: a 256th match at one position would wrap to
  // 0, so the caller has to empty them after at most 255 sheets.
  for (std::size_t i = 0; i < padded; i += 16) {
    const __m128i given = load(answers + i);
    // A compare gives -1 where it holds: subtracting it counts one.
    store(rights + i, _mm_sub_epi8(load(rights + i), _mm_cmpeq_epi8(given, load(right + i))));
    __m128i letter = _mm_setzero_si128();
    std::uint8_t* at = letters + i;
    // letters holds one row of padded counts for each letter, so a step of padded goes from this
    // position's count for A to its count for B. kNoAnswer and kNotAnswer equal none of the small
    // indexes tried here and add to no row.
    for (std::size_t l = 0; l < n; ++l, at += padded) {
      store(at, _mm_sub_epi8(load(at), _mm_cmpeq_epi8(given, letter)));
      letter = _mm_add_epi8(letter, one);
    }
  }
}
#endif

#if defined(ZF_SHEETS_AVX2)
// The same loops 32 bytes at a time, for processors that have AVX2.
ZF_AVX2 __m256i load32(const std::uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}
ZF_AVX2 void store32(std::uint8_t* at, __m256i bytes) {
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), bytes);
}

// The sum of the 32 byte counts.
ZF_AVX2 int wide_sum_of(__m256i counts) {
  const __m256i sums = _mm256_sad_epu8(counts, _mm256_setzero_si256());
  const __m128i pairs =
      _mm_add_epi64(_mm256_castsi256_si128(sums), _mm256_extracti128_si256(sums, 1));
  return _mm_cvtsi128_si32(pairs) + _mm_cvtsi128_si32(_mm_srli_si128(pairs, 8));
}

// Byte counts are emptied into the score after at most 8160 positions, 255 steps of 32; 8192
// positions take one full run and one more step. padded has to be a multiple of 32, or the last
// load would reach past the arrays.
ZF_AVX2 SheetScore wide_score_of(const std::uint8_t* answers, const std::uint8_t* right,
                                 std::size_t padded) {
  SheetScore score;
  const __m256i none = _mm256_set1_epi8(static_cast<char>(kNoAnswer));
  for (std::size_t i = 0; i < padded;) {
    // Each byte count takes at most 255 steps.
    const std::size_t end = i + std::size_t{32} * 255 < padded ? i + std::size_t{32} * 255 : padded;
    __m256i correct = _mm256_setzero_si256();
    __m256i blank = _mm256_setzero_si256();
    for (; i < end; i += 32) {
      const __m256i given = load32(answers + i);
      correct = _mm256_sub_epi8(correct, _mm256_cmpeq_epi8(given, load32(right + i)));
      blank = _mm256_sub_epi8(blank, _mm256_cmpeq_epi8(given, none));
    }
    score.correct += wide_sum_of(correct);
    score.blank += wide_sum_of(blank);
  }
  return score;
}

template <std::size_t kChoices>
ZF_AVX2 void wide_counts(std::uint8_t* rights, std::uint8_t* letters, const std::uint8_t* answers,
                         const std::uint8_t* right, std::size_t choices, std::size_t padded) {
  const std::size_t n = kChoices != 0 ? kChoices : choices;
  const __m256i one = _mm256_set1_epi8(1);
  for (std::size_t i = 0; i < padded; i += 32) {
    const __m256i given = load32(answers + i);
    store32(rights + i,
            _mm256_sub_epi8(load32(rights + i), _mm256_cmpeq_epi8(given, load32(right + i))));
    __m256i letter = _mm256_setzero_si256();
    std::uint8_t* at = letters + i;
    for (std::size_t l = 0; l < n; ++l, at += padded) {
      store32(at, _mm256_sub_epi8(load32(at), _mm256_cmpeq_epi8(given, letter)));
      letter = _mm256_add_epi8(letter, one);
    }
  }
}

// plain_answers and wide_score_of in one pass, 32 bytes at a time (count is 32 or more): the
// last piece ends at the field's end, over part of the one before, whose positions it leaves
// out of the score. (Every processor with
// AVX2 has POPCNT.)
__attribute__((target("avx2,popcnt"))) bool wide_scored_answers(
    const char* field, std::size_t count, std::uint8_t choices, const std::uint8_t* right,
    std::uint8_t* out, SheetScore& score) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(field);
  const __m256i lower = _mm256_set1_epi8(0x20);
  const __m256i a = _mm256_set1_epi8('a');
  const __m256i last = _mm256_set1_epi8(static_cast<char>(choices - 1));
  const __m256i blank = _mm256_set1_epi8(' ');
  const __m256i dash = _mm256_set1_epi8('-');
  const __m256i none = _mm256_set1_epi8(static_cast<char>(kNoAnswer));
  // Comparing a register with itself sets every bit; each piece clears the bytes it finds bad, and
  // the field is judged once after the loop.
  __m256i all_sound = _mm256_cmpeq_epi8(lower, lower);
  int correct = 0;
  int blanks = 0;
  std::size_t counted = 0;  // the positions scored so far
  for (std::size_t i = 0;;) {
    const __m256i c = load32(bytes + i);
    const __m256i k = _mm256_sub_epi8(_mm256_or_si256(c, lower), a);
    // AVX2 has no unsigned byte compare, so k <= last is asked as min(k, last) == k: with last 3,
    // an index of 2 stays 2 and passes, while 204 becomes 3 and fails.
    const __m256i letter = _mm256_cmpeq_epi8(_mm256_min_epu8(k, last), k);
    const __m256i no_answer =
        _mm256_or_si256(_mm256_cmpeq_epi8(c, blank), _mm256_cmpeq_epi8(c, dash));
    const __m256i given = _mm256_blendv_epi8(none, k, letter);
    store32(out + i, given);
    all_sound = _mm256_and_si256(all_sound, _mm256_or_si256(letter, no_answer));
    // Leaves out positions an earlier piece has scored. With count 40 the second piece starts at 8
    // while counted is 32, so the shift is 24 and only bits 24 to 31, positions 32 to 39, count. A
    // last piece has at least one new position, which keeps the shift below 32.
    const std::uint32_t fresh = ~std::uint32_t{0} << (counted - i);
    const auto rights = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(given, load32(right + i))));
    const auto nones =
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_andnot_si256(letter, no_answer)));
    correct += std::popcount(rights & fresh);
    blanks += std::popcount(nones & fresh);
    counted = i + 32;
    if (i + 32 >= count) break;
    i = i + 64 <= count ? i + 32 : count - 32;
  }
  // A bad field leaves score as it was, though out has been written.
  if (_mm256_movemask_epi8(all_sound) != -1) return false;
  score.correct = correct;
  score.blank = blanks;
  return true;
}
#endif

// The 32-byte functions exist only in some builds and may run only on a processor with AVX2, so
// every choice of them goes through here.
bool wide(bool narrow) {
#if defined(ZF_SHEETS_AVX2)
  return !narrow && has_avx2();
#else
  (void)narrow;
  return false;
#endif
}

}  // namespace

// 0 stays 0, 1 to 32 give 32 and 33 gives 64. A multiple of 32 is one of 16 too, so either block
// size ends exactly at the array's end.
std::size_t padded_positions(std::size_t positions) { return (positions + 31) / 32 * 32; }

// Writes only out[0, count), so the filler beyond it is the caller's to set. Fields under 16 bytes
// go byte by byte, as a whole block would reach past them.
bool plain_answers(const char* field, std::size_t count, std::uint8_t choices, std::uint8_t* out) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(field);
#if defined(__SSE2__)
  if (count >= 16) {
    const __m128i lower = _mm_set1_epi8(0x20);
    const __m128i a = _mm_set1_epi8('a');
    const __m128i last = _mm_set1_epi8(static_cast<char>(choices - 1));
    const __m128i blank = _mm_set1_epi8(' ');
    const __m128i dash = _mm_set1_epi8('-');
    const __m128i none = _mm_set1_epi8(static_cast<char>(kNoAnswer));
    __m128i all_sound = _mm_cmpeq_epi8(lower, lower);
    for (std::size_t i = 0;;) {
      const __m128i c = load(bytes + i);
      const __m128i k = _mm_sub_epi8(_mm_or_si128(c, lower), a);
      const __m128i letter = _mm_cmpeq_epi8(_mm_min_epu8(k, last), k);
      const __m128i no_answer = _mm_or_si128(_mm_cmpeq_epi8(c, blank), _mm_cmpeq_epi8(c, dash));
      store(out + i, _mm_or_si128(_mm_and_si128(letter, k), _mm_andnot_si128(letter, none)));
      all_sound = _mm_and_si128(all_sound, _mm_or_si128(letter, no_answer));
      // The last piece ends at the field's end, over part of the one before.
      if (i + 16 >= count) break;
      // With count 20 the second piece starts at 4 and writes positions 4 to 15 again with the
      // same values. Nothing is counted here, so the overlap needs no mask.
      i = i + 32 <= count ? i + 16 : count - 16;
    }
    return _mm_movemask_epi8(all_sound) == 0xFFFF;
  }
#endif
  return plain_answers_one_by_one(bytes, count, choices, out);
}

// The one-pass form needs a full 32-byte block within the field; otherwise reading and scoring are
// two passes, and the second goes over all of padded, so out must already hold its filler past
// count. score is set only when the result is true.
bool scored_answers(const char* field, std::size_t count, std::uint8_t choices,
                    const std::uint8_t* right, std::size_t padded, std::uint8_t* out,
                    SheetScore& score, bool narrow) {
#if defined(ZF_SHEETS_AVX2)
  if (count >= 32 && wide(narrow))
    return wide_scored_answers(field, count, choices, right, out, score);
#endif
  if (!plain_answers(field, count, choices, out)) return false;
  score = score_of(out, right, padded, narrow);
  return true;
}

SheetScore score_of(const std::uint8_t* answers, const std::uint8_t* right, std::size_t padded,
                    bool narrow) {
#if defined(ZF_SHEETS_AVX2)
  if (wide(narrow)) return wide_score_of(answers, right, padded);
#endif
  SheetScore score;
#if defined(__SSE2__)
  const __m128i none = _mm_set1_epi8(static_cast<char>(kNoAnswer));
  for (std::size_t i = 0; i < padded;) {
    // Each byte count takes at most 255 steps.
    const std::size_t end = i + std::size_t{16} * 255 < padded ? i + std::size_t{16} * 255 : padded;
    __m128i correct = _mm_setzero_si128();
    __m128i blank = _mm_setzero_si128();
    for (; i < end; i += 16) {
      const __m128i given = load(answers + i);
      // A compare gives -1 where it holds: subtracting it counts one.
      correct = _mm_sub_epi8(correct, _mm_cmpeq_epi8(given, load(right + i)));
      blank = _mm_sub_epi8(blank, _mm_cmpeq_epi8(given, none));
    }
    score.correct += sum_of(correct);
    score.blank += sum_of(blank);
  }
#else
  for (std::size_t i = 0; i < padded; ++i) {
    score.correct += answers[i] == right[i];
    score.blank += answers[i] == kNoAnswer;
  }
#endif
  return score;
}

#if !defined(__SSE2__)
namespace {
void one_by_one_counts(std::uint8_t* rights, std::uint8_t* letters, const std::uint8_t* answers,
                       const std::uint8_t* right, std::size_t choices, std::size_t padded) {
  for (std::size_t i = 0; i < padded; ++i) {
    rights[i] = static_cast<std::uint8_t>(rights[i] + (answers[i] == right[i]));
    // The same layout as in the block forms: with padded 64, the count of letter 2 at position 5
    // is letters[133].
    for (std::size_t letter = 0; letter < choices; ++letter)
      letters[letter * padded + i] =
          static_cast<std::uint8_t>(letters[letter * padded + i] + (answers[i] == letter));
  }
}
}  // namespace
#endif

// The tables are indexed by template argument, so their order matters. Entry 0 reads choices at
// each call and serves 0 choices and 7 or more. An adder made for a fixed number ignores the
// choices passed to it, so it must be used only for forms with that number.
CountAdder count_adder(std::size_t choices, bool narrow) {
  // Made for each number of choices up to 6; more take the loop over them.
  const std::size_t known = choices <= 6 ? choices : 0;
#if defined(ZF_SHEETS_AVX2)
  static constexpr CountAdder kWide[] = {wide_counts<0>, wide_counts<1>, wide_counts<2>,
                                         wide_counts<3>, wide_counts<4>, wide_counts<5>,
                                         wide_counts<6>};
  if (wide(narrow)) return kWide[known];
#endif
#if defined(__SSE2__)
  static constexpr CountAdder kNarrow[] = {narrow_counts<0>, narrow_counts<1>, narrow_counts<2>,
                                           narrow_counts<3>, narrow_counts<4>, narrow_counts<5>,
                                           narrow_counts<6>};
  return kNarrow[known];
#else
  (void)narrow;
  (void)known;
  return one_by_one_counts;
#endif
}

}  // namespace zf
