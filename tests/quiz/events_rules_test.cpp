// The engine's own rules for events questions (category 3): the numbers rule, the span hint
// and judging of pieces of "1234/".
#include <gtest/gtest.h>

#include "quiz_screens.hpp"

namespace zf::test {
namespace {

// Checks how an events question treats an entry: refused, judged, answered with a hint, or taken
// as the end of the quiz. The outcome is read from fixed rows: 24 for the refusal, 11 for the
// verdict or the score, 16 for the hint. No seed is given, so the checks must hold for whatever
// question is drawn.
TEST(EventsRules, OnlyNumbersOneToFourPass) {
  // An entry must be an unbroken piece of "1234/": 14 and 24 skip digits, and "abc/" fails
  // although it ends in the slash.
  for (const std::string typed : {"5", "0", "14", "a", "24", "abc/"}) {
    const auto run = run_headless(into_quiz("3") + typed + "{ENTER}{SNAP}x{SNAP}");
    ASSERT_EQ(run.screens.size(), 3u) << typed;
    EXPECT_EQ(screen_row(run.screens[0], 24),
              "    Numbers 1 TO 4 ONLY, please." + std::string(27, ' ') + " + [ENTER] .")
        << typed;
    EXPECT_EQ(screen_text(run.screens[1], 1, 1, 12), " Question  1") << typed;
    // The x only dismissed the warning; question 1 is still open and has no verdict.
    EXPECT_EQ(screen_row(run.screens[1], 11), "") << typed;
  }
}

TEST(EventsRules, APieceOf1234IsJudged) {
  const auto run = run_headless(into_quiz("3") + "12{ENTER}{SNAP}");
  ASSERT_EQ(run.screens.size(), 2u);
  // Expected answers are single digits, so "12" is always wrong.
  EXPECT_EQ(screen_text(run.screens[0], 11, 10, 27), "==> The Correct Answer Was ");
}

TEST(EventsRules, HintGivesTheSpanOfExploration) {
  const auto run = run_headless(into_quiz("3") + "?{ENTER}{SNAP}");
  ASSERT_EQ(run.screens.size(), 2u);
  const std::string hint = screen_text(run.screens[0], 16, 2, 77);
  const std::string label = "The span of exploration was ";
  ASSERT_EQ(hint.substr(0, label.size()), label);
  std::string span = hint.substr(label.size());
  span.erase(span.find_last_not_of(' ') + 1);
  bool is_an_active_field = false;
  // The explorer asked about is not known here, so the span may match the active field of any
  // record.
  for (int record = 1; record <= kExplorerCount; ++record) {
    is_an_active_field = is_an_active_field || span == field_text(record, kActive);
  }
  EXPECT_TRUE(is_an_active_field) << span;
}

TEST(EventsRules, AtEndsWithTheScoreScreen) {
  // The n declines the review of question 1; the @ is then entered at question 2, which is not
  // counted.
  const auto run = run_headless(into_quiz("3") + "12{ENTER}n@{ENTER}{SNAP}");
  ASSERT_EQ(run.screens.size(), 2u);
  EXPECT_EQ(screen_row(run.screens[0], 11), "                You got  0  Correct out of  1 .");
}

}  // namespace
}  // namespace zf::test
