// The loops that read, score and count every answer: 32 bytes at a time (AVX2) and 16 at a time
// give what one answer at a time gives, for fields of every length around the vectors' widths.
#include "tools/sheet_counts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace zf::test {
namespace {

struct Answers {
  bool sound = true;
  std::vector<std::uint8_t> indexes;
};

// One byte at a time: a letter of the choices in either case, a blank or -.
Answers one_by_one(const std::string& field, int choices) {
  Answers a;
  for (const char c : field) {
    const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    if (upper >= 'A' && upper < 'A' + choices) {
      a.indexes.push_back(static_cast<std::uint8_t>(upper - 'A'));
    } else {
      a.indexes.push_back(kNoAnswer);
      a.sound = a.sound && (c == ' ' || c == '-');
    }
  }
  return a;
}

std::uint64_t next(std::uint64_t& state, std::uint64_t n) {
  state = state * 6364136223846793005u + 1442695040888963407u;
  return (state >> 33) % n;
}

TEST(SheetCounts, EveryWidthGivesTheAnswersOneByOne) {
  const std::string bytes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefz -@[`{\x80\xff\t,1";
  std::uint64_t state = 7;
  for (std::size_t count = 1; count <= 100; ++count) {
    for (const int choices : {1, 2, 4, 5, 10, 26}) {
      for (int round = 0; round < 6; ++round) {
        std::string field;
        for (std::size_t i = 0; i < count; ++i) {
          // Most rounds only sound bytes; the others one byte of anything at some place.
          field += static_cast<char>('A' + next(state, static_cast<std::uint64_t>(choices)));
          if (next(state, 4) == 0) field.back() = next(state, 2) ? ' ' : '-';
        }
        if (round >= 3) field[next(state, count)] = bytes[next(state, bytes.size())];
        const Answers expected = one_by_one(field, choices);
        for (const bool narrow : {false, true}) {
          std::vector<std::uint8_t> out(count + 32, 0xAB);
          const bool sound =
              plain_answers(field.data(), count, static_cast<std::uint8_t>(choices), out.data());
          ASSERT_EQ(sound, expected.sound) << field << " " << choices << " " << narrow;
          if (sound) {
            EXPECT_EQ(std::vector<std::uint8_t>(out.begin(), out.begin() + count), expected.indexes)
                << field;
          }
          // Nothing is written past the field.
          EXPECT_EQ(out[count], 0xAB) << field;
          // Read and scored at once against some right letters: the same answers and score.
          const std::size_t padded = padded_positions(count);
          std::vector<std::uint8_t> right(padded, kNoPosition);
          for (std::size_t i = 0; i < count; ++i)
            right[i] = static_cast<std::uint8_t>(next(state, static_cast<std::uint64_t>(choices)));
          std::vector<std::uint8_t> scored(padded, kNotAnswer);
          SheetScore score;
          ASSERT_EQ(scored_answers(field.data(), count, static_cast<std::uint8_t>(choices),
                                   right.data(), padded, scored.data(), score, narrow),
                    expected.sound);
          if (sound) {
            EXPECT_EQ(std::vector<std::uint8_t>(scored.begin(), scored.begin() + count),
                      expected.indexes);
            const SheetScore apart = score_of(scored.data(), right.data(), padded, narrow);
            EXPECT_EQ(score.correct, apart.correct) << field;
            EXPECT_EQ(score.blank, apart.blank) << field;
          }
        }
      }
    }
  }
}

TEST(SheetCounts, ScoresAndCountsOfEveryWidthAgree) {
  std::uint64_t state = 11;
  for (const std::size_t positions : {1, 15, 16, 17, 31, 32, 33, 100, 4000, 9000}) {
    for (const std::size_t choices : {1, 2, 4, 6, 7, 26}) {
      const std::size_t padded = padded_positions(positions);
      ASSERT_EQ(padded % 32, 0u);
      ASSERT_GE(padded, positions);
      std::vector<std::uint8_t> right(padded, kNoPosition);
      std::vector<std::uint8_t> answers(padded, kNotAnswer);
      for (std::size_t i = 0; i < positions; ++i) {
        right[i] = static_cast<std::uint8_t>(next(state, choices));
        const std::uint64_t r = next(state, choices + 1);
        answers[i] = r == choices ? kNoAnswer : static_cast<std::uint8_t>(r);
      }
      int correct = 0;
      int blank = 0;
      for (std::size_t i = 0; i < positions; ++i) {
        correct += answers[i] == right[i];
        blank += answers[i] == kNoAnswer;
      }
      std::vector<std::uint8_t> rights[2];
      std::vector<std::uint8_t> letters[2];
      for (const bool narrow : {false, true}) {
        const SheetScore score = score_of(answers.data(), right.data(), padded, narrow);
        EXPECT_EQ(score.correct, correct) << positions << " " << narrow;
        EXPECT_EQ(score.blank, blank) << positions << " " << narrow;
        // Three sheets' adds onto counts that hold some already.
        rights[narrow].assign(padded, 3);
        letters[narrow].assign(choices * padded, 5);
        const CountAdder add = count_adder(choices, narrow);
        for (int sheet = 0; sheet < 3; ++sheet)
          add(rights[narrow].data(), letters[narrow].data(), answers.data(), right.data(), choices,
              padded);
      }
      EXPECT_EQ(rights[0], rights[1]);
      EXPECT_EQ(letters[0], letters[1]);
      for (std::size_t i = 0; i < positions; ++i) {
        EXPECT_EQ(rights[0][i], answers[i] == right[i] ? 6 : 3);
        for (std::size_t letter = 0; letter < choices; ++letter)
          EXPECT_EQ(letters[0][letter * padded + i], answers[i] == letter ? 8 : 5);
      }
      // The places past the positions are counted for no letter.
      for (std::size_t i = positions; i < padded; ++i) EXPECT_EQ(rights[0][i], 3);
    }
  }
}

}  // namespace
}  // namespace zf::test
