// Properties of the whole explorer table that the quiz screens rely on: field forms, the
// summary of every record inside its frame, every question above the answer field.
#include <gtest/gtest.h>

#include "frame/explorer_data.hpp"
#include "quiz/dates_quiz.hpp"
#include "quiz/name_quiz.hpp"
#include "quiz/score_review.hpp"
#include "support/console_fixture.hpp"

namespace zf {
namespace {

// Walks through the explorer records and checks that their texts fit where the quiz prints them.
// The raw fields are tested for length and form first; then each record is drawn as a summary and
// as a question in each wording, and the screen is read back. The drawing code takes its record,
// variant and phrasing from the shared quiz state, so these are set before each call.
TEST(ExplorerTable, FieldsHaveTheirForms) {
  test::ConsoleFixture f;
  // Limits in field order, one for each of the kFieldCount fields; a new field needs an entry
  // here, or the loop reads past the end.
  const std::size_t longest[] = {22, 8, 11, 5, 5, 13, 73, 73, 73, 73};
  for (int record = 1; record <= kExplorerCount; ++record) {
    for (int index = 0; index < kFieldCount; ++index) {
      const std::string& text = f.ctx().table.field(record, index);
      EXPECT_FALSE(text.empty()) << record << " " << index;
      EXPECT_LE(text.size(), longest[index]) << record << " " << index;
    }
    for (int index = kEvent1; index <= kEvent4; ++index) {
      EXPECT_GE(f.ctx().table.field(record, index).size(), 18u) << record << " " << index;
    }
    const std::string& name = f.ctx().table.field(record, kName);
    // The surname is cut off behind the last blank, so a name needs at least one, and a blank at
    // its end would leave an empty answer.
    EXPECT_NE(name.find(' '), std::string::npos) << record;
    EXPECT_EQ(name.find("  "), std::string::npos) << record;
    EXPECT_NE(name.front(), ' ') << record;
    EXPECT_NE(name.back(), ' ') << record;
  }
}

TEST(ExplorerTable, EverySummaryFitsInsideItsFrame) {
  for (int record = 1; record <= kExplorerCount; ++record) {
    // A new fixture for each record keeps the rows of the previous summary from being mistaken for
    // this one's.
    test::ConsoleFixture f;
    auto field = [&](int index) { return f.ctx().table.field(record, index); };
    f.ctx().quiz.current_record = record;
    show_explorer_summary(f.ctx());
    const std::string frame_line = std::string(79, '+') + " ";
    EXPECT_EQ(f.text_at(13, 1, 80), frame_line) << record;
    EXPECT_EQ(f.text_at(22, 1, 80), frame_line) << record;
    // Braces make a string of the two listed characters; with parentheses the first would be taken
    // as a repeat count.
    const std::pair<int, std::string> lines[] = {
        {14, " His name was " + field(kName) + "; Born: " + field(kBorn) +
                 " In: " + field(kBirthplace) + " Died: " + field(kDied) + "."},
        {15, " Represented " + field(kRepresented) + "; Date of US Activity: " + field(kActive)},
        {16, ""},
        {17, " ***  During his active period he was known for:"},
        {18, std::string{static_cast<char>(175), ' '} + field(kEvent1) + ";"},
        {19, std::string{'>', ' '} + field(kEvent2) + ";"},
        {20, std::string{static_cast<char>(240), ' '} + field(kEvent3) + ";"},
        {21, std::string{static_cast<char>(247), ' '} + field(kEvent4) + "."},
    };
    for (const auto& [row, text] : lines) {
      // Stops the test before the unsigned 77 - text.size() could wrap around. An event of the
      // longest allowed size gives 2 + 73 + 1 = 76 and fits.
      ASSERT_LE(text.size(), 77u) << record << " row " << row;  // columns 2 to 78
      const std::string inner = text + std::string(77 - text.size(), ' ');
      EXPECT_EQ(f.text_at(row, 1, 80), "+" + inner + "+ ") << record << " row " << row;
    }
    // The summary must leave the rows directly above and below its frame untouched.
    EXPECT_EQ(f.row(12), "") << record;
    EXPECT_EQ(f.row(23), "") << record;
  }
}

// Every wording of every record ends above row 9, and one-line wordings never wrap.
TEST(ExplorerTable, EveryQuestionStaysAboveTheAnswerField) {
  for (int record = 1; record <= kExplorerCount; ++record) {
    for (int phrasing = 1; phrasing <= 4; ++phrasing) {
      for (int variant = 1; variant <= 2; ++variant) {
        for (const bool dates : {false, true}) {
          // The seed decides which event the fourth name wording draws. The factor 8 keeps the
          // seeds of different records apart: record 1 gives 9 to 12, record 2 gives 17 to 20.
          test::ConsoleFixture f("", static_cast<std::uint64_t>(record * 8 + phrasing));
          f.ctx().quiz.current_record = record;
          f.ctx().quiz.variant_number = variant;
          f.ctx().quiz.phrasing_number = phrasing;
          f.console().move_cursor(4, 5);
          if (dates) {
            build_dates_question(f.ctx());
          } else {
            build_name_question(f.ctx());
          }
          int last_row = 4;  // the last row the wording may use
          // The second name wording runs on to row 5, and the fourth puts its event on row 6.
          if (!dates && phrasing == 2) last_row = 5;
          if (!dates && phrasing == 4) last_row = 6;
          for (int row = last_row + 1; row <= 25; ++row) {
            EXPECT_EQ(f.row(row), "") << record << " " << phrasing << " " << variant << " "
                                      << (dates ? "dates" : "name") << " row " << row;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zf
