// The explorer summary's colours in both display modes and the rows it leaves alone.
#include <gtest/gtest.h>

#include "quiz/score_review.hpp"
#include "support/console_fixture.hpp"

namespace zf {
namespace {

TEST(ExplorerSummary, ColoursInBothModes) {
  struct Case {
    bool monochrome;
    int window;  // blank cells inside
    int text;
    int frame;
    int after;  // the normal pair the summary leaves set
  };
  // Each value is a text-mode attribute with the background in the high digit and the foreground
  // in the low one. 0x66 is brown on brown, 0x6E yellow on brown and 0x70 reverse video.
  const Case cases[] = {{false, 0x66, 0x6E, 0x02, 0x17}, {true, 0x00, 0x70, 0x70, 0x07}};
  for (const Case& c : cases) {
    // A fresh fixture for each mode keeps the attribute left by the first case from satisfying the
    // check on the second.
    test::ConsoleFixture f;
    f.ctx().monochrome = c.monochrome;
    f.ctx().quiz.current_record = 1;
    show_explorer_summary(f.ctx());
    EXPECT_EQ(f.attr_at(16, 2), c.window) << c.monochrome;
    EXPECT_EQ(f.attr_at(16, 78), c.window) << c.monochrome;
    EXPECT_EQ(f.attr_at(14, 3), c.text) << c.monochrome;
    EXPECT_EQ(f.attr_at(21, 2), c.text) << c.monochrome;
    EXPECT_EQ(f.attr_at(13, 1), c.frame) << c.monochrome;
    EXPECT_EQ(f.attr_at(22, 78), c.frame) << c.monochrome;
    EXPECT_EQ(f.attr_at(18, 79), c.frame) << c.monochrome;
    EXPECT_EQ(f.screen().current_attribute(), c.after) << c.monochrome;
  }
}

TEST(ExplorerSummary, DrawsOnlyInsideRows13To22) {
  test::ConsoleFixture f;
  for (int row = 1; row <= 25; ++row) {
    f.console().move_cursor(row, 1);
    // The bottom row gets 79 characters, so its last cell is never written. The comparisons
    // outside the box therefore read 79 columns, which suits every row.
    f.console().put_text(std::string(row == 25 ? 79 : 80, 'x'));
  }
  f.ctx().quiz.current_record = 45;
  show_explorer_summary(f.ctx());
  for (int row = 1; row <= 25; ++row) {
    if (row < 13 || row > 22) {
      EXPECT_EQ(f.text_at(row, 1, 79), std::string(79, 'x')) << row;
    } else {
      // The frame's right edge is column 79, so column 80 must keep its x even beside the box.
      EXPECT_EQ(f.text_at(row, 80, 1), "x") << row;
    }
  }
  // Without this check, a summary that drew no text could still pass.
  EXPECT_EQ(f.text_at(14, 3, 13), "His name was ");
}

}  // namespace
}  // namespace zf
