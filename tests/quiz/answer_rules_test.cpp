// The engine's answer rules on their own: cue, events input rule and judging.
#include "quiz/answer_rules.hpp"

#include <gtest/gtest.h>

namespace zf {
namespace {

// A cue is as long as its answer, one mark for each character that is neither hyphen nor blank.
// Punctuation is marked too: in "1512-13; 1521" the group after the hyphen gets three marks, two
// for the digits and one for the semicolon.
TEST(AnswerCue, KeepsHyphensAndBlanksMarksTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"Leon", "^^^^"},       {"1512-13; 1521", "^^^^-^^^ ^^^^"}, {" 61", " ^^"},
      {"UNKNOWN", "^^^^^^^"}, {"1598-1605", "^^^^-^^^^"},         {"", ""},
  };
  for (const auto& [expected, cue] : cases) EXPECT_EQ(answer_cue(expected), cue) << expected;
}

TEST(EventsEntry, OnlyPiecesOf1234Slash) {
  // These fifteen are all the unbroken, non-empty stretches of "1234/".
  for (const char* piece : {"1", "2", "3", "4", "/", "12", "23", "34", "4/", "123", "234", "34/",
                            "1234", "234/", "1234/"}) {
    EXPECT_TRUE(is_events_entry(piece)) << piece;
  }
  // Valid characters are not enough: "14" skips some, "21" runs backwards and "/1" wraps round the
  // end.
  for (const char* other : {"5", "0", "14", "13", "21", "24", "1 ", "a", "12345", "/1"}) {
    EXPECT_FALSE(is_events_entry(other)) << other;
  }
}

// No field for close_enough: it must equal correct for dates (category 2) and stay false for
// categories 1 and 3.
struct JudgeCase {
  const char* answer;
  const char* expected;
  int category;
  bool correct;
};

// The window is lopsided, from two below to one above: for "1521", 19 to 22 pass while 18 and 23
// fail. A range counts by its end, so "1598-1605" takes 1603 but not 1598. Endings without digits
// act as 0, which is why "UNKNOWN" accepts 1500 and 1501 but not 1502. Nothing wraps: 99 is not
// next to 00.
TEST(JudgeAnswer, DatesAreCloseEnoughByTheirLastTwoCharacters) {
  const JudgeCase cases[] = {
      {"1519", "1521", 2, true},
      {"1520", "1521", 2, true},
      {"1521", "1521", 2, true},
      {"1522", "1521", 2, true},
      {"21", "1521", 2, true},
      {"1921", "1521", 2, true},
      {"1518", "1521", 2, false},
      {"1523", "1521", 2, false},
      {"unknown", "UNKNOWN", 2, true},
      {"1500", "UNKNOWN", 2, true},
      {"1501", "UNKNOWN", 2, true},
      {"xx", "UNKNOWN", 2, true},
      {"1502", "UNKNOWN", 2, false},
      {"61", " 61", 2, true},
      {"59", " 61", 2, true},
      {"62", " 61", 2, true},
      {"58", " 61", 2, false},
      {"63", " 61", 2, false},
      {"1542-3", "1542-3", 2, true},
      {"1543", "1542-3", 2, false},
      {"1603", "1598-1605", 2, true},
      {"1605", "1598-1605", 2, true},
      {"1606", "1598-1605", 2, true},
      {"1598", "1598-1605", 2, false},
      {"1521", "1512-13; 1521", 2, true},
      {"1517", "1519", 2, true},
      {"1516", "1519", 2, false},
      {"1499", "1500", 2, false},  // the century is ignored
      {"5", "1505", 2, true},
  };
  for (const JudgeCase& c : cases) {
    const Judgement j = judge_answer(c.answer, c.expected, c.category);
    EXPECT_EQ(j.correct, c.correct) << c.answer << " for " << c.expected;
    // Every correct dates answer is a close one: equal texts have equal last digits.
    EXPECT_EQ(j.close_enough, c.correct) << c.answer << " for " << c.expected;
  }
}

TEST(JudgeAnswer, OtherCategoriesNeedTheWholeTextApartFromCase) {
  const JudgeCase cases[] = {
      {"leon", "Leon", 1, true},
      {"LEON", "Leon", 1, true},
      {"Leon", "Leon", 1, true},
      {"Leon ", "Leon", 1, false},
      {"de Leon", "Leon", 1, false},
      {"Ponce de Leon", "Leon", 1, false},
      {"La Salle", "Salle", 1, false},
      {"smith", "Smith", 1, true},
      {"Leo", "Leon", 1, false},
      {"1519", "1521", 1, false},
      {"2", "2", 3, true},
      {"12", "2", 3, false},
      {"3", "2", 3, false},
      {"1520", "1521", 3, false},
  };
  for (const JudgeCase& c : cases) {
    const Judgement j = judge_answer(c.answer, c.expected, c.category);
    EXPECT_EQ(j.correct, c.correct) << c.answer << " for " << c.expected;
    // Holds for exact matches too, so the flag never appears outside dates.
    EXPECT_FALSE(j.close_enough) << c.answer;
  }
}

}  // namespace
}  // namespace zf
