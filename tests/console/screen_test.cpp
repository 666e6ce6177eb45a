// The virtual screen: cursor, wrap at column 80, scrolling past row 25, colours.
#include <gtest/gtest.h>

#include "console/screen.hpp"
#include "support/console_fixture.hpp"

namespace zf {
namespace {

// The low four bits hold the foreground, the next three the background modulo 8, and the top bit
// is set for foregrounds from 16 up. For (31, 8), 31 is 16 + 15, giving the blink bit and F, and
// background 8 becomes 0: 0x8F.
TEST(Screen, AttributesFollowThePcRules) {
  EXPECT_EQ(make_attribute(7, 1), 0x17);
  EXPECT_EQ(make_attribute(7, 9), 0x17);   // backgrounds 8-15 show as 0-7
  EXPECT_EQ(make_attribute(31, 8), 0x8F);  // blinking bright white on black
  EXPECT_EQ(make_attribute(16, 4), 0xC0);  // blinking black on red
  EXPECT_EQ(make_attribute(23, 0), 0x87);
  EXPECT_EQ(make_attribute(4, 9), 0x14);
  EXPECT_EQ(make_attribute(0, 15), 0x70);
}

TEST(Screen, TextWrapsAtColumn80) {
  Screen s;
  ASSERT_TRUE(s.move_cursor(3, 75));
  s.put_text("abcdefghij");
  // Columns count from 1 and string positions from 0, so column 75 is at 74. Six characters fit in
  // columns 75 to 80, and the other four go to row 4.
  EXPECT_EQ(s.row_text(3).substr(74), "abcdef");
  EXPECT_EQ(s.row_text(4).substr(0, 4), "ghij");
  EXPECT_EQ(s.cursor_row(), 4);
  EXPECT_EQ(s.cursor_column(), 5);
}

TEST(Screen, RowTwentyFiveScrollsOnlyPastItsEnd) {
  Screen s;
  s.move_cursor(1, 1);
  s.put_text("top");
  s.move_cursor(25, 1);
  s.put_text(std::string(80, 'x'));  // fills row 25 without scrolling
  EXPECT_EQ(s.row_text(1).substr(0, 3), "top");
  EXPECT_EQ(s.row_text(25), std::string(80, 'x'));
  s.put_text("y");  // the next character scrolls
  EXPECT_EQ(s.row_text(1).substr(0, 3), "   ");
  EXPECT_EQ(s.row_text(24), std::string(80, 'x'));
  EXPECT_EQ(s.row_text(25).substr(0, 2), "y ");
  s.end_line();  // on row 25 a line end scrolls too
  EXPECT_EQ(s.row_text(24).substr(0, 2), "y ");
  EXPECT_EQ(s.cursor_row(), 25);
  EXPECT_EQ(s.cursor_column(), 1);
}

TEST(Screen, ClearUsesTheCurrentColours) {
  Screen s;
  s.set_colors(7, 1);
  s.clear_screen();
  EXPECT_EQ(s.cell(12, 40).attr, 0x17);
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_column(), 1);
  // The numbers are the top row, left column, bottom row and right column, then the attribute.
  // Were 23 a height, row 24 would be filled too; the cells just above and below the window show
  // that it stops at its edges.
  s.fill_window(3, 1, 23, 80, 0);
  EXPECT_EQ(s.cell(3, 1).attr, 0);
  EXPECT_EQ(s.cell(2, 80).attr, 0x17);
  EXPECT_EQ(s.cell(24, 1).attr, 0x17);
}

TEST(Console, MoveCursorOutsideTheScreenIsError5) {
  struct Recorder : ErrorReporter {
    std::vector<int> numbers;
    void raise_error(int number) override { numbers.push_back(number); }
  };
  test::ConsoleFixture f;
  Recorder recorder;
  f.console().set_error_reporter(&recorder);
  // Each position is one step outside an edge, except the last, which is outside both ways. The
  // two opposite corners after the loop are valid and must add no error.
  for (auto [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}, {-1, -1}}) {
    f.console().move_cursor(row, column);
  }
  f.console().move_cursor(25, 80);
  f.console().move_cursor(1, 1);
  EXPECT_EQ(recorder.numbers, (std::vector<int>{5, 5, 5, 5, 5}));
  // The recorder is declared after the console and so is destroyed first; detaching it keeps the
  // console from holding a dead pointer.
  f.console().set_error_reporter(nullptr);
}

// A positive number gets a blank where the minus sign would stand. The bar makes the blank after
// -3 visible, as an empty cell would look the same.
TEST(Console, PutNumberWritesSignDigitsAndABlank) {
  test::ConsoleFixture f;
  f.console().move_cursor(1, 1);
  f.console().put_number(5);
  f.console().put_number(-3);
  f.console().put_text("|");
  EXPECT_EQ(f.text_at(1, 1, 7), " 5 -3 |");
}

}  // namespace
}  // namespace zf
