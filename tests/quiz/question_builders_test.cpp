// The name and dates question builders called directly: expected answers and every wording.
#include <gtest/gtest.h>

#include "frame/explorer_data.hpp"
#include "quiz/dates_quiz.hpp"
#include "quiz/name_quiz.hpp"
#include "support/console_fixture.hpp"

namespace zf {
namespace {

// Sets up the builder's entry state (record, variant, phrasing, cursor at row 4, column 5).
void prepare(test::ConsoleFixture& f, int record, int variant, int phrasing) {
  // The builders read their choices from this state instead of taking arguments.
  f.ctx().quiz.current_record = record;
  f.ctx().quiz.variant_number = variant;
  f.ctx().quiz.phrasing_number = phrasing;
  // Some tests build several questions in one fixture, so old rows must go. The cursor is set
  // after the clear so that its position is certain when the builder prints.
  f.console().clear_screen();
  f.console().move_cursor(4, 5);
}

TEST(NameBuilder, ExpectsTheLastName) {
  // Just the last word counts: "Ponce de Leon" gives "Leon" and "Bienville Le Moyne" gives
  // "Moyne". Records 27 and 41 share the surname Smith.
  const std::pair<int, std::string> cases[] = {{1, "Leon"},   {20, "Salle"},  {24, "Moyne"},
                                               {33, "Ogden"}, {27, "Smith"},  {41, "Smith"},
                                               {4, "Soto"},   {7, "Cabrillo"}};
  for (const auto& [record, surname] : cases) {
    test::ConsoleFixture f;
    EXPECT_EQ(last_name(f.ctx(), f.ctx().table.field(record, kName)), surname) << record;
    // The expected answer must be the same for each phrasing, as the wording changes the question
    // and not what is typed.
    for (int phrasing = 1; phrasing <= 4; ++phrasing) {
      prepare(f, record, 2, phrasing);
      build_name_question(f.ctx());
      EXPECT_EQ(f.ctx().quiz.expected_answer, surname) << record << " " << phrasing;
    }
  }
}

// Without a blank there is no place to cut the name, so the result is empty and the error is
// recorded in the context.
TEST(NameBuilder, LastNameOfANameWithoutBlankIsError5) {
  test::ConsoleFixture f("{ENTER}");
  f.ctx().armed_screen = ErrorScreen::kData;
  EXPECT_EQ(last_name(f.ctx(), "Cabot"), "");
  EXPECT_TRUE(f.ctx().error_seen);
}

TEST(NameBuilder, EveryWordingForRecord1) {
  struct Case {
    int variant;
    int phrasing;
    std::string row4;  // from column 5
    std::string row5;  // from column 1
  };
  // The wordings are compared letter for letter, so a change to the builder's text has to be made
  // here as well.
  const Case cases[] = {
      {1, 1, "This Explorer from Spain was born c1460, and died 1521.", ""},
      {2, 1, "Name the Explorer who worked for Spain was born c1460, and died 1521.", ""},
      {1, 2, " Who was the Explorer who was born c1460 and represented Spain",
       "during a period 1512-13; 1521 of active exploration in North America."},
      {2, 2, " Who was the Explorer who died 1521 and represented Spain",
       "during a period 1512-13; 1521 of active exploration in North America."},
      {1, 3, "Who was the Explorer, repesented Spain & active during 1512-13; 1521?", ""},
      {2, 3, "Name the Explorer who was active during 1512-13; 1521 & represented Spain.", ""},
      {1, 4, "Which Explorer from Spain was involved in the following?", ""},
      {2, 4, "Born in Spain which Explorer accomplished the event(s)?", ""},
  };
  for (const Case& c : cases) {
    test::ConsoleFixture f("", 7);
    prepare(f, 1, c.variant, c.phrasing);
    build_name_question(f.ctx());
    // The four blanks are the columns before the cursor's start at column 5. The phrasing 2 texts
    // bring a blank of their own and so begin at column 6.
    EXPECT_EQ(f.row(4), "    " + c.row4) << c.variant << c.phrasing;
    EXPECT_EQ(f.row(5), c.row5) << c.variant << c.phrasing;
    if (c.phrasing == 4) {
      const int shown = f.ctx().quiz.shown_event;
      // The bounds are asserted because the number is used as an index next: 1 stands for kEvent1
      // and 4 for kEvent1 + 3.
      ASSERT_GE(shown, 1);
      ASSERT_LE(shown, 4);
      EXPECT_EQ(f.row(6), f.ctx().table.field(1, kEvent1 + shown - 1));
      EXPECT_EQ(f.row(7), "");
    }
  }
}

TEST(NameBuilder, OnlyTheFourthKindSetsTheShownEvent) {
  test::ConsoleFixture f;
  // A preset value makes an unwanted write visible: the first three phrasings must leave the 3
  // alone.
  f.ctx().quiz.shown_event = 3;
  for (int phrasing = 1; phrasing <= 3; ++phrasing) {
    for (int variant = 1; variant <= 2; ++variant) {
      prepare(f, 12, variant, phrasing);
      build_name_question(f.ctx());
      EXPECT_EQ(f.ctx().quiz.shown_event, 3);
    }
  }
  bool changed = false;
  // A draw may itself give 3, so a single build would prove nothing. Twenty builds in one fixture
  // draw on from the same generator, and one differing value is enough.
  for (int i = 0; i < 20; ++i) {
    prepare(f, 12, 1, 4);
    build_name_question(f.ctx());
    changed = changed || f.ctx().quiz.shown_event != 3;
    // Whatever number was drawn, it must name the event that stands on the screen.
    EXPECT_EQ(f.row(6), f.ctx().table.field(12, kEvent1 + f.ctx().quiz.shown_event - 1));
  }
  EXPECT_TRUE(changed);
}

TEST(DatesBuilder, ExpectedAnswers) {
  struct Case {
    int record;
    int phrasing;
    std::string expected;
  };
  // Phrasings 1 to 4 ask for the active period, birth, death and age. The "c" of a date is
  // dropped, so record 1 expects 1460, and its age is 1521 - 1460 = 61 with a leading blank. An
  // age needs both dates: record 28 died in 1611, but with its birth unknown the age is UNKNOWN
  // too.
  const Case cases[] = {
      {1, 1, "1512-13; 1521"}, {1, 2, "1460"},       {1, 3, "1521"},    {1, 4, " 61"},
      {2, 1, "1519"},          {2, 2, "UNKNOWN"},    {2, 3, "UNKNOWN"}, {2, 4, "UNKNOWN"},
      {7, 1, "1542-3"},        {7, 2, "1500"},       {7, 3, "1543"},    {7, 4, " 43"},
      {9, 1, "1598-1605"},     {9, 2, "1549"},       {9, 3, "1626"},    {9, 4, " 77"},
      {28, 1, "1607-10"},      {28, 2, "UNKNOWN"},   {28, 3, "1611"},   {28, 4, "UNKNOWN"},
      {3, 1, "1528"},          {31, 1, "1812-1821"}, {11, 4, " 71"},
  };
  for (const Case& c : cases) {
    test::ConsoleFixture f;
    // The answer is checked from the function alone and again after a build, so the builder must
    // store the same text.
    EXPECT_EQ(dates_expected_answer(f.ctx().table, c.record, c.phrasing), c.expected)
        << c.record << " " << c.phrasing;
    prepare(f, c.record, 1, c.phrasing);
    build_dates_question(f.ctx());
    EXPECT_EQ(f.ctx().quiz.expected_answer, c.expected) << c.record << " " << c.phrasing;
  }
}

TEST(DatesBuilder, EveryWordingStartsAtColumn6) {
  struct Case {
    int variant;
    int phrasing;
    std::string text;
  };
  const Case cases[] = {
      {1, 1, "When was Ponce de Leon active in North America?"},
      {2, 1, "Ponce de Leon was active in North American during ...."},
      {1, 2, "When was Ponce de Leon born?"},
      {2, 2, "Ponce de Leon was born about ...?"},
      {1, 3, "When did Ponce de Leon die?"},
      {2, 3, "Ponce de Leon died about ...?"},
      {1, 4, "How old was Ponce de Leon when he died?"},
      {2, 4, "Ponce de Leon was about ... years old when he died?"},
  };
  for (const Case& c : cases) {
    test::ConsoleFixture f;
    prepare(f, 1, c.variant, c.phrasing);
    build_dates_question(f.ctx());
    // The cursor starts at column 5, but the dates wordings print a blank first, which makes five
    // blanks in all.
    EXPECT_EQ(f.row(4), "     " + c.text) << c.variant << c.phrasing;
    EXPECT_EQ(f.row(5), "");
    // The builder ends its line, which leaves the cursor on the row below the question.
    EXPECT_EQ(f.console().cursor_row(), 5);
    // A dates question shows no event, so there is none for a hint to avoid.
    EXPECT_EQ(f.ctx().quiz.shown_event, 0);
  }
}

}  // namespace
}  // namespace zf
