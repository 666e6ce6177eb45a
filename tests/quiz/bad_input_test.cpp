// Unusual keys typed into the answer field: long lines, control characters, extended keys
// and characters from outside ASCII. Each entry is refused or judged like any other answer.
#include <gtest/gtest.h>

#include "quiz_screens.hpp"

namespace zf::test {
namespace {

TEST(BadInput, StrangeAnswersAreJudgedOrRefusedLikeAnyOther) {
  enum Outcome { kJudged, kWarned, kAskedAgain };
  struct Entry {
    std::string keys;
    Outcome outcome;
  };
  const Entry entries[] = {
      {std::string(300, 'a'), kJudged},
      {" " + std::string(300, 'b'), kAskedAgain},                      // a leading blank
      {std::string(200, 'c') + "." + std::string(100, 'c'), kWarned},  // punctuation
      {"\x01\x02{TAB}{CTRLJ}\x7f", kJudged},
      {"{F1}{UP}{DEL}{HOME}{PGDN}{F10}{F12}{INS}", kAskedAgain},  // ignored keys: an empty line
      {"z{F1}{UP}{DEL}{HOME}{PGDN}{F10}{F12}{INS}", kJudged},
      {"\xC3\xA9\xC3\xBC\xC3\x87\xE2\x82\xAC", kJudged},  // e-acute, u-umlaut, C-cedilla, euro
      {std::string(300, 'a') + "@", kJudged},             // the "@" is past the 255th character
      {"Cabrillo\x01", kJudged},
  };
  // Seed 1: question 1 is about Juan R Cabrillo.
  std::string keys = into_quiz("1");
  int judged = 0;
  for (const Entry& e : entries) {
    keys += e.keys + "{ENTER}{SNAP}";
    if (e.outcome == kJudged) {
      ++judged;
      keys += "n";
    } else {
      keys += "x";  // dismisses a warning; a silent re-entry takes it as typed text
      if (e.outcome == kAskedAgain) keys += "{ESC}";
    }
  }
  keys += "@{ENTER}{SNAP}";
  const auto run = run_headless(keys, {"--seed", "1"});
  ASSERT_EQ(run.screens.size(), std::size(entries) + 2);
  int question = 1;
  for (std::size_t i = 0; i < std::size(entries); ++i) {
    const std::string& s = run.screens[i];
    std::string number = std::to_string(question);
    if (number.size() < 2) number = " " + number;
    EXPECT_EQ(screen_text(s, 1, 1, 12), " Question " + number) << i;
    EXPECT_EQ(screen_text(s, 1, 63, 11), "Score: 0.00") << i;
    if (entries[i].outcome == kJudged) {
      EXPECT_EQ(screen_text(s, 11, 10, 27), "==> The Correct Answer Was ") << i;
      ++question;
    } else {
      EXPECT_EQ(screen_row(s, 11).find("==>"), std::string::npos) << i;
    }
  }
  EXPECT_EQ(screen_row(run.screens[std::size(entries)], 11),
            "                You got  0  Correct out of  " + std::to_string(judged) + " .");
}

TEST(BadInput, TheAnswerFieldTakesAtMost255Characters) {
  const auto run =
      run_headless(into_quiz("1") + std::string(300, 'a') + "{ENTER}{SNAP}", {"--seed", "1"});
  ASSERT_EQ(run.screens.size(), 2u);
  // " " + answer from row 9, column 22: 59 + 80 + 80 + 37 cells, then row 12 stays free.
  const std::string& s = run.screens[0];
  EXPECT_EQ(screen_text(s, 9, 22, 59), " " + std::string(58, 'a'));
  EXPECT_EQ(screen_text(s, 12, 1, 38), std::string(37, 'a') + " ");
  EXPECT_EQ(screen_text(s, 11, 10, 27), "==> The Correct Answer Was ");
  EXPECT_EQ(screen_text(s, 1, 1, 12), " Question  1");
}

}  // namespace
}  // namespace zf::test
