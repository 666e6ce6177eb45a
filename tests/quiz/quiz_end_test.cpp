// A quiz ends by itself after its 51st question.
#include <gtest/gtest.h>

#include "quiz_screens.hpp"

namespace zf::test {
namespace {

TEST(QuizEnd, FiftyOneJudgedQuestionsEndTheQuiz) {
  // Each of the fifty rounds types a wrong answer and then n to decline the review offer, so the
  // script arrives at question 51. Four {SNAP} marks give five screens, and indexes 0 to 3 are the
  // marked ones.
  const auto run = run_headless(
      into_quiz("1") + repeat("zz{ENTER}n", 50) + "{SNAP}zz{ENTER}{SNAP}n{SNAP}n{SNAP}",
      {"--seed", "5"});
  ASSERT_EQ(run.screens.size(), 5u);
  EXPECT_EQ(screen_text(run.screens[0], 1, 1, 12), " Question 51");
  EXPECT_EQ(screen_text(run.screens[0], 1, 63, 11), "Score: 0.00");
  const std::string offer = screen_row(run.screens[1], 14);
  EXPECT_NE(offer.find("  - Review Question (Y/N) <N>?"), std::string::npos) << offer;
  EXPECT_EQ(screen_row(run.screens[2], 11), "                You got  0  Correct out of  51 .");
  EXPECT_EQ(screen_row(run.screens[2], 12), "           Do you wish to Review your Errors? (Y/N)");
  EXPECT_EQ(screen_text(run.screens[3], 4, 15, 15), "MAIN QUIZ MENU:");
}

TEST(QuizEnd, LeavingQuestion51StillShowsTheScore) {
  // Either key must end the quiz with the score still shown. Question 51 is on screen but not
  // judged, so the total stays at 50.
  for (const std::string leave : {"/", "@"}) {
    const auto run = run_headless(
        into_quiz("1") + repeat("zz{ENTER}n", 50) + leave + "{ENTER}{SNAP}", {"--seed", "5"});
    // ASSERT stops the test here, because indexing a missing screen below would be undefined.
    ASSERT_EQ(run.screens.size(), 2u) << leave;
    EXPECT_EQ(screen_row(run.screens[0], 11), "                You got  0  Correct out of  50 .")
        << leave;
  }
}

}  // namespace
}  // namespace zf::test
