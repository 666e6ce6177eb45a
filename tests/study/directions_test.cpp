// The directions screen and the explorer group it sets for the quizzes.
#include "study/directions.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/explorer_data.hpp"
#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

// Checks the directions screen and the range of records that its entry leaves in the context. The
// screen texts are compared through full program runs, while the entry rules are tested by calling
// show_directions on a console fixture and reading first_record and last_record. The last test
// goes on into the events quiz to show that the range reaches it: the questions and their choices
// must stay inside the group.
TEST(Directions, TextsAndTheirRows) {
  const auto run = run_headless(kPastTitle + "D{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  const std::string first =
      "  This program is designed to provide review activites on brief summaries";
  // The text starts behind the heading "Guess the ", which ends in column 24, so 56 characters
  // fill the row up to column 80. The other 17 wrap to row 2, which splits the word "on" between
  // the rows.
  EXPECT_EQ(screen_row(s, 1), "              Guess the " + first.substr(0, 56));
  EXPECT_EQ(screen_text(s, 1, 25, 56), first.substr(0, 56));
  EXPECT_EQ(screen_row(s, 2), first.substr(56));
  EXPECT_EQ(first.substr(56).size(), 17u);
  const char* rows[] = {
      " of the Explorers of North America.  They include guessing by name, date,",
      " country of birth or affiliation and event in partially random combinations.",
      " You will be given clues and asked to enter a name, a date or a number.",
      "",
      "  When you enter a name, you will be provided with graphic cues as to the",
      "number of letters or spaces required.  Backspacing to correct spelling is",
      "accepted.  Only the year is required for dates.  You may also Search the data",
      "for names or dates.  You may review the data by choosing #5 from the Menu.",
      "You may obtain a multiple choice test by selecting <T>.",
      "",
      "  You may Exit the program by entering zero (0) from the Menu.",
      "",
      "  You may press </> or <ESC> for any question to return to the Menu or",
      "<@> to obtain a score or to review errors. A <?> will give you a hint.",
      "",
      "    If you wish to limit the number of Explorers corresponding letter for",
      "the Explorer group you wish to review.  For example, enter 1 if you wish to",
      "review the Spanish Explorers only; else all 45 will be used.",
      "",
      " 1=SPANISH     2=FRENCH     3=ENGLISH     4=AMERICAN     5=ALL",
  };
  // The array starts with row 3, so the text for row r is element r - 3; its 20 entries end at row
  // 22.
  for (int r = 3; r <= 22; ++r) EXPECT_EQ(screen_row(s, r), rows[r - 3]) << "row " << r;
  EXPECT_EQ(screen_text(s, 23, 1, 57), "Enter your number (1 - 5) [5 default] and press <ENTER>? ");
}

TEST(Directions, GroupEntrySetsTheRange) {
  struct Case {
    std::string entry;
    int first;
    int last;
  };
  // An entry is read as a number, not matched as text: "3x", "  2", "4.0", "01" and a quoted 3
  // count, and a comma ends the entry, so "2,3" is 2. Anything that is not exactly 1 to 4 gives
  // all 45 records; 2.5 is not cut down to 2.
  const Case cases[] = {
      {"", 1, 45},       {"1", 1, 13},    {"2", 14, 25},   {"3", 26, 35},   {"3 ", 26, 35},
      {"3x", 26, 35},    {"4", 36, 45},   {"5", 1, 45},    {"6", 1, 45},    {"0", 1, 45},
      {"2.5", 1, 45},    {"9", 1, 45},    {"word", 1, 45}, {"-1", 1, 45},   {"  2", 14, 25},
      {"\"3\"", 26, 35}, {"2,3", 14, 25}, {"4.0", 36, 45}, {"{UP}", 1, 45}, {"01", 1, 13},
  };
  for (const Case& c : cases) {
    // The fixture's script holds the one entry, so nothing else has to be passed before or after
    // the prompt.
    ConsoleFixture f(c.entry + "{ENTER}");
    f.ctx().first_record = 14;  // an earlier choice, replaced by every visit
    f.ctx().last_record = 25;
    show_directions(f.ctx());
    EXPECT_EQ(f.ctx().first_record, c.first) << c.entry;
    EXPECT_EQ(f.ctx().last_record, c.last) << c.entry;
  }
}

TEST(Directions, ASecondVisitWithFiveRemovesTheLimit) {
  // One script serves both visits: the first call uses up "1{ENTER}" and the second finds
  // "5{ENTER}" waiting.
  ConsoleFixture f("1{ENTER}5{ENTER}");
  show_directions(f.ctx());
  EXPECT_EQ(f.ctx().last_record, 13);
  show_directions(f.ctx());
  EXPECT_EQ(f.ctx().first_record, 1);
  EXPECT_EQ(f.ctx().last_record, 45);
}

TEST(Directions, BackToTheMainMenuAfterTheEntry) {
  const auto run = run_headless(kPastTitle + "D2{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  EXPECT_EQ(screen_text(run.screens[0], 4, 15, 15), "MAIN QUIZ MENU:");
}

// The record whose name row 3 of an events question shows; 0 when none.
int record_asked(const std::string& screen) {
  const std::string row = screen_row(screen, 3);
  // If several names fit the row, the highest record number wins. The space in front keeps a name
  // from matching in the middle of a word.
  for (int r = kExplorerCount; r >= 1; --r) {
    const std::string name(kExplorerData[r - 1].fields[kName]);
    if (row.find(" " + name) != std::string::npos) return r;
  }
  return 0;
}

// The record whose event a choice line "i] event" shows; 0 when none.
int record_on_line(const std::string& line) {
  for (int r = 1; r <= kExplorerCount; ++r) {
    for (int f = kEvent1; f <= kEvent4; ++f) {
      // The first three characters are the number, the bracket and a space. The length test comes
      // first because substr(3) throws on a shorter line, and a line of exactly three would
      // compare an empty text with the table.
      if (line.size() > 3 && kExplorerData[r - 1].fields[f] == line.substr(3)) return r;
    }
  }
  return 0;
}

TEST(Directions, GroupTwoLimitsTheEventsQuizToRecords14To25) {
  // "4" is right or wrong; either way "n" and ENTER lead to the next question.
  std::string keys = kPastTitle + "D2{ENTER}3{ENTER}";
  // Each round takes its snapshot before answering, so screen q shows question q and nothing of
  // the answer.
  for (int q = 0; q < 50; ++q) keys += "{SNAP}4{ENTER}n{ENTER}";
  const auto run = run_headless(keys);
  ASSERT_GE(run.screens.size(), 50u);
  std::set<int> asked;
  for (int q = 0; q < 50; ++q) {
    const std::string& s = run.screens[q];
    const int record = record_asked(s);
    // A row without a known name gives 0 and fails here too.
    ASSERT_GE(record, 14) << screen_row(s, 3);
    ASSERT_LE(record, 25) << screen_row(s, 3);
    asked.insert(record);
    for (int line = 1; line <= 4; ++line) {
      // The four choices stand on rows 4 to 7. The wrong choices must come from the group as well,
      // or they would give the answer away.
      const int shown = record_on_line(screen_row(s, 3 + line));
      EXPECT_GE(shown, 14) << screen_row(s, 3 + line);
      EXPECT_LE(shown, 25) << screen_row(s, 3 + line);
    }
  }
  // Both ends of the range are asked as well as the middle.
  EXPECT_TRUE(asked.count(14));
  EXPECT_TRUE(asked.count(25));
  // The group has 12 records; at least 10 of them must turn up in the 50 questions.
  EXPECT_GE(asked.size(), 10u);
}

}  // namespace
}  // namespace zf::test
