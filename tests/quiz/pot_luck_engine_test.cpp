// The engine in a pot-luck quiz: the category is drawn again after every judged question.
#include <gtest/gtest.h>

#include "quiz_screens.hpp"

namespace zf::test {
namespace {

// 3 for an events question (its question line on row 3), 1 for a name question (every name
// wording names "the Explorer"), else 2.
int category_of(const std::string& screen) {
  if (!screen_row(screen, 3).empty()) return 3;
  if (screen_row(screen, 4).find("Explorer") != std::string::npos) return 1;
  return 2;
}

// "12" is a valid entry in every category; "n" answers the review offer after a wrong
// answer (the ENTER after it is then an empty entry, asked again silently), and the ENTER
// ends the pause after a right one (the "n" is ignored there).
const std::string kAnswerAny = "12{ENTER}n{ENTER}";

TEST(PotLuckEngine, EveryQuestionDrawsItsCategory) {
  const int questions = 36;
  const auto run = run_headless(into_quiz("4") + repeat("{SNAP}" + kAnswerAny, questions) +
                                    "/{ENTER}1{ENTER}" + repeat("{SNAP}zz{ENTER}n", 8),
                                {"--seed", "3"});
  ASSERT_EQ(run.screens.size(), static_cast<std::size_t>(questions + 8 + 1));
  int count[4] = {0, 0, 0, 0};
  int repeats = 0;
  for (int i = 0; i < questions; ++i) {
    const std::string& s = run.screens[i];
    std::string number = std::to_string(i + 1);
    if (number.size() < 2) number = " " + number;
    EXPECT_EQ(screen_text(s, 1, 1, 12), " Question " + number);
    const int category = category_of(s);
    ++count[category];
    if (i > 0 && category == category_of(run.screens[i - 1])) ++repeats;
  }
  for (int category = 1; category <= 3; ++category) EXPECT_GE(count[category], 6) << category;
  EXPECT_GT(repeats, 0);
  // A quiz started after pot luck keeps the menu's category.
  for (int i = questions; i < questions + 8; ++i) EXPECT_EQ(category_of(run.screens[i]), 1) << i;
}

}  // namespace
}  // namespace zf::test
