#pragma once
// The answers of a sheet as letter indexes, scored and counted by the form's positions 16 at a
// time: the loops of grading that run once for every answer of every sheet.
#include <cstddef>
#include <cstdint>

namespace zf {

// What an answer is once read: a letter's index from 0, or one of these.
inline constexpr std::uint8_t kNoAnswer = 0xFF;   // a blank or -
inline constexpr std::uint8_t kNotAnswer = 0xFE;  // anything else
// What a right letter is beyond the last position, so that no answer matches it.
inline constexpr std::uint8_t kNoPosition = 0xFD;

// Each loop takes 32 bytes at a time on a processor with AVX2, else 16; narrow asks for the
// latter (for tests).

// The positions rounded up to a whole number of 32: the length of every array below. The
// places past the positions hold kNotAnswer in the answers and kNoPosition in the right letters.
std::size_t padded_positions(std::size_t positions);

// The answers of a field of one byte an answer: true when each byte is one of the first
// choices letters (either case), a blank or -; out[i] is then the letter's index or kNoAnswer.
// False leaves out as it may be. (16 bytes at a time; scored_answers takes 32.)
bool plain_answers(const char* field, std::size_t count, std::uint8_t choices, std::uint8_t* out);

struct SheetScore {
  int correct = 0;
  int blank = 0;
};
SheetScore score_of(const std::uint8_t* answers, const std::uint8_t* right, std::size_t padded,
                    bool narrow = false);
// plain_answers, then score_of against right when the field is sound.
bool scored_answers(const char* field, std::size_t count, std::uint8_t choices,
                    const std::uint8_t* right, std::size_t padded, std::uint8_t* out,
                    SheetScore& score, bool narrow = false);

// Adds a sheet's answers to the counts of its form: rights[i] += 1 where answers[i] is right[i],
// letters[letter * padded + i] += 1 where answers[i] is the letter (for the letters below
// choices). Each count is at most 255.
using CountAdder = void (*)(std::uint8_t* rights, std::uint8_t* letters,
                            const std::uint8_t* answers, const std::uint8_t* right,
                            std::size_t choices, std::size_t padded);
// The adder for the number of choices, chosen once for all sheets.
CountAdder count_adder(std::size_t choices, bool narrow = false);

}  // namespace zf
