// Pot luck: its introduction and the random category of every question.
#include "study/pot_luck.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

// Tests the random category of pot luck in two ways. Direct calls on a ConsoleFixture read the
// drawn category from the context. Whole-program runs cannot see it, so categories() types the
// quizzes and category_of() works the category out from the screen after each answer. The share
// checks expect about 100 of 300 draws per category and accept 71 to 129.
TEST(PotLuck, IntroductionSetsTheFlagAndDrawsTheFirstCategory) {
  std::array<int, 4> counts{};
  for (std::uint64_t seed = 1; seed <= 300; ++seed) {
    ConsoleFixture f("", seed);
    f.ctx().mode_number = 4;
    f.console().move_cursor(1, 15);
    f.console().put_text("Guess the ");
    show_pot_luck_intro(f.ctx());
    ASSERT_TRUE(f.ctx().quiz.pot_luck);
    ASSERT_GE(f.ctx().mode_number, 1);
    ASSERT_LE(f.ctx().mode_number, 3);
    ++counts[f.ctx().mode_number];
    if (seed == 1) {
      EXPECT_EQ(f.row(1), "              Guess the Pot Luck Questions:");
      EXPECT_EQ(f.row(3), "         All questions will be presented at random:");
      EXPECT_EQ(f.row(4), "  Dates, Names and Events.  Good Luck!");
      EXPECT_EQ(f.console().cursor_row(), 5);
    }
  }
  for (int category = 1; category <= 3; ++category) {
    EXPECT_GT(counts[category], 70) << category;
    EXPECT_LT(counts[category], 130) << category;
  }
}

TEST(PotLuck, TheRuleStandsBelowTheIntroductionWhateverTheFirstCategory) {
  // Set once a seed shows "Q" at row 3, column 2 after the introduction. Without it the loop could
  // pass with that kind of first question missing from all twelve seeds.
  bool events_first = false;
  for (int seed = 1; seed <= 12; ++seed) {
    const auto run =
        run_headless(kPastTitle + "4{SNAP}{ENTER}{SNAP}", {"--seed", std::to_string(seed)});
    ASSERT_GE(run.screens.size(), 2u);
    const std::string& intro = run.screens[0];
    EXPECT_EQ(screen_row(intro, 1), "              Guess the Pot Luck Questions:") << seed;
    EXPECT_EQ(screen_row(intro, 4), "  Dates, Names and Events.  Good Luck!") << seed;
    EXPECT_EQ(screen_row(intro, 6), std::string(78, '_')) << seed;
    events_first = events_first || screen_text(run.screens[1], 3, 2, 1) == "Q";
  }
  EXPECT_TRUE(events_first);
}

// The category of a question screen snapped after its answer "4" was judged.
int category_of(const std::string& screen) {
  // This test has to come first: a "Not bad!" on such a screen would otherwise be read as category
  // 2.
  if (screen_row(screen, 4).rfind("1] ", 0) == 0) return 3;
  const std::string feedback = screen_text(screen, 11, 10, 40);
  if (feedback.rfind("Not bad!", 0) == 0) return 2;
  const std::string lead = "==> The Correct Answer Was ";
  // 0 means the category could not be read; callers check for it, so a screen out of step fails
  // the test.
  if (feedback.rfind(lead, 0) != 0) return 0;
  // Column 10 is index 9 and the lead has 27 characters, so the answer begins at index 36.
  const std::string answer = screen_row(screen, 11).substr(9 + lead.size());
  if (answer.empty()) return 0;
  const bool date = std::isdigit(static_cast<unsigned char>(answer[0])) || answer[0] == ' ' ||
                    answer == "UNKNOWN";
  return date ? 2 : 1;
}

// Categories of quizzes answered "4" throughout: each quiz ends with "@" at question 51.
std::vector<int> categories(const std::string& menu_key, int quizzes) {
  std::string keys = kPastTitle;
  for (int quiz = 0; quiz < quizzes; ++quiz) {
    keys += menu_key + "{ENTER}";
    // The snap comes before "n", while the feedback that category_of() reads is still on the
    // screen.
    for (int q = 0; q < 50; ++q) keys += "4{ENTER}{SNAP}n{ENTER}";
    keys += "@{ENTER}n";
  }
  const auto run = run_headless(keys + "{SNAP}");
  std::vector<int> out;
  const std::size_t questions = static_cast<std::size_t>(quizzes) * 50;
  // A run cut short gives a shorter vector, which the caller's size check reports, instead of a
  // read past the end.
  for (std::size_t i = 0; i < questions && i < run.screens.size(); ++i)
    out.push_back(category_of(run.screens[i]));
  EXPECT_EQ(screen_text(run.last(), 4, 15, 15), "MAIN QUIZ MENU:");
  return out;
}

TEST(PotLuck, EachCategoryComesAboutAThirdOfTheTime) {
  const std::vector<int> drawn = categories("4", 6);
  ASSERT_EQ(drawn.size(), 300u);
  std::array<int, 4> counts{};
  int longest_run = 1;
  int run = 1;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    ASSERT_GE(drawn[i], 1) << "question " << i;
    ++counts[drawn[i]];
    // Draws 2, 2, 1 give runs of 1, 2, 1.
    run = i > 0 && drawn[i] == drawn[i - 1] ? run + 1 : 1;
    if (run > longest_run) longest_run = run;
  }
  for (int category = 1; category <= 3; ++category) {
    EXPECT_GT(counts[category], 70) << category;
    EXPECT_LT(counts[category], 130) << category;
  }
  // Independent draws repeat twice in a row about once in nine, so 300 draws without a run of
  // three would mean that repeats are being avoided.
  EXPECT_GE(longest_run, 3);
}

TEST(PotLuck, ALaterQuizKeepsItsOwnCategory) {
  std::string keys = kPastTitle + "4{ENTER}";
  // No snap is taken here, so screen 0 belongs to the second quiz.
  for (int q = 0; q < 5; ++q) keys += "4{ENTER}n{ENTER}";
  keys += "/{ENTER}1{ENTER}";
  for (int q = 0; q < 30; ++q) keys += "4{ENTER}{SNAP}n{ENTER}";
  const auto run = run_headless(keys);
  ASSERT_GE(run.screens.size(), 30u);
  for (int q = 0; q < 30; ++q) EXPECT_EQ(category_of(run.screens[q]), 1) << q;
}

}  // namespace
}  // namespace zf::test
