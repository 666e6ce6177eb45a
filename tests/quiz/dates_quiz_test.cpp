// The dates quiz through the headless front end: its introduction, a close answer, a wrong
// answer and its hint.
#include <gtest/gtest.h>

#include "quiz_screens.hpp"

namespace zf::test {
namespace {

// Runs the dates quiz on scripted keys and compares the screens it leaves with expected text. The
// marks {SNAP} and {ATTRS} in a script record the screen's text or its attributes at that moment,
// and run.screens holds these in script order with one more at the end. Where a certain question
// is needed, a fixed seed makes the draws repeatable.
TEST(DatesQuiz, Introduction) {
  const auto run = run_headless(kPastTitle + "2{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& intro = run.screens[0];
  EXPECT_EQ(screen_row(intro, 1), "              Guess the Dates");
  EXPECT_EQ(screen_row(intro, 3),
            "     You will be presented with the name of the Explorer and asked for his");
  EXPECT_EQ(screen_row(intro, 4),
            " of Birth, Death, Age or Period of exploritory activity.  You must enter");
  EXPECT_EQ(screen_row(intro, 5), " the approximate date as a year  (eg. 1497-98 or 1497).");
  EXPECT_EQ(screen_row(intro, 6), std::string(78, '_'));
}

// 1501 is one year off 1500 and is accepted, while 1499 against the range 1831-1860 is judged
// wrong.
TEST(DatesQuiz, CloseAnswerIsRightWithTheRightAnswerShown) {
  // Seed 1: question 1 asks the year of birth of Juan R Cabrillo ("c1500"), question 2 the
  // active period of Joseph R Walker.
  const auto run = run_headless(
      into_quiz("2") + "{SNAP}1501{ENTER}{SNAP}{ATTRS}{ENTER}{SNAP}" + "1499{ENTER}{SNAP}",
      {"--seed", "1"});
  ASSERT_EQ(run.screens.size(), 6u);
  const std::string& q1 = run.screens[0];
  EXPECT_EQ(screen_row(q1, 4), "     When was Juan R Cabrillo born?");
  // The cue has one caret per digit of the expected answer, four for 1500, although the table's
  // "c1500" has five characters.
  EXPECT_EQ(screen_row(q1, 10), std::string(21, ' ') + "^^^^");

  const std::string& right = run.screens[1];
  EXPECT_EQ(screen_row(right, 11), "         Not bad!  The right answer was 1500.");
  // Index 2 is the {ATTRS} record of the screen in index 1; 0x8F is the blink bit 0x80 plus bright
  // white 0x0F.
  EXPECT_EQ(attribute_at(run.screens[2], 11, 10), 0x8F);
  EXPECT_EQ(screen_row(right, 24), std::string(19, ' ') + "Press the <ENTER> Key to Continue");

  const std::string& q2 = run.screens[3];
  EXPECT_EQ(screen_text(q2, 1, 1, 12), " Question  2");
  EXPECT_EQ(screen_text(q2, 1, 63, 11), "Score: 1.00");
  EXPECT_EQ(screen_row(q2, 4), "     When was Joseph R Walker active in North America?");
  EXPECT_EQ(screen_row(q2, 10), std::string(21, ' ') + "^^^^-^^^^");

  const std::string& wrong = run.screens[4];
  EXPECT_EQ(screen_row(wrong, 11), "         ==> The Correct Answer Was 1831-1860");
  EXPECT_EQ(screen_row(wrong, 14), "         Wrong  - Review Question (Y/N) <N>?");
}

TEST(DatesQuiz, HintShowsAnEventOfTheExplorer) {
  const auto run = run_headless(into_quiz("2") + "?{ENTER}{SNAP}", {"--seed", "1"});
  ASSERT_EQ(run.screens.size(), 2u);
  std::string hint = screen_text(run.screens[0], 16, 2, 77);
  // On an all-blank row find_last_not_of gives npos, npos + 1 wraps to 0 and the hint becomes
  // empty.
  hint.erase(hint.find_last_not_of(' ') + 1);
  bool of_record_7 = false;
  // The draw may pick any of the four events, so a match with one is enough.
  for (int e = kEvent1; e <= kEvent4; ++e) of_record_7 = of_record_7 || hint == field_text(7, e);
  EXPECT_TRUE(of_record_7) << hint;
  EXPECT_EQ(screen_text(run.screens[0], 15, 2, 7), " Hint: ");
}

}  // namespace
}  // namespace zf::test
