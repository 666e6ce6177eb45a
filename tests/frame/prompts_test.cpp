// The shared prompt operations and their side effects on the shared variables.
#include <gtest/gtest.h>

#include "console/keys.hpp"
#include "frame/prompts.hpp"
#include "support/console_fixture.hpp"

namespace zf {
namespace {

// Runs the text helpers and prompts on a ConsoleFixture fed with scripted keys. Results come back
// partly as return values and partly through the shared context, so the tests check both, along
// with the rows left on the screen. Several tests first put a stale value into the context, to
// prove that the call resets it.
TEST(TextHelpers, TrimBlanks) {
  EXPECT_EQ(trim_blanks("   "), "");
  EXPECT_EQ(trim_blanks(""), "");
  EXPECT_EQ(trim_blanks("  Ponce de Leon "), "Ponce de Leon");
  EXPECT_EQ(trim_blanks("\tx\t"), "\tx\t");  // only blanks go
}

TEST(TextHelpers, SurnameFirst) {
  test::ConsoleFixture f;
  EXPECT_EQ(surname_first(f.ctx(), "Hernando de Soto"), "Soto, Hernando de");
  EXPECT_EQ(surname_first(f.ctx(), "Ponce de Leon"), "Leon, Ponce de");
  // The split is at the last blank. Here nothing stands before it, which gives an empty result
  // without an error, unlike a name with no blank at all.
  EXPECT_EQ(surname_first(f.ctx(), " Cabot"), "");
  EXPECT_FALSE(f.ctx().error_seen);
}

TEST(TextHelpers, FailuresAreError5ThroughTheArmedScreen) {
  // One ENTER for each of the two failing calls, whose error screen waits for it.
  test::ConsoleFixture f("{ENTER}{ENTER}");
  f.ctx().armed_screen = ErrorScreen::kTestFormat;
  EXPECT_EQ(surname_first(f.ctx(), "Cabot"), "");
  EXPECT_TRUE(f.ctx().error_seen);
  // Cleared by hand, so that the next check can only pass on a new failure.
  f.ctx().error_seen = false;
  EXPECT_EQ(text_before_backslash(f.ctx(), "no backslash"), "");
  EXPECT_TRUE(f.ctx().error_seen);
  f.ctx().error_seen = false;
  // A backslash in first place is found, so the empty text before it is a valid result and raises
  // nothing.
  EXPECT_EQ(text_before_backslash(f.ctx(), "\\starts"), "");
  EXPECT_EQ(text_before_backslash(f.ctx(), "First question\\ tail"), "First question");
  EXPECT_FALSE(f.ctx().error_seen);
}

TEST(GetKey, EchoesUpperCasedAndReportsExit) {
  struct Case {
    const char* keys;
    std::string key_text;
    bool exit;
  };
  const Case cases[] = {{"d", "D", false},
                        {"/", "/", true},
                        {"{ESC}", "\x1b", true},
                        {"{UP}", extended_key(kScanUp), false},
                        {"{F10}", extended_key(kScanF10), false},
                        {"{F12}", extended_key(kScanF12), false}};
  for (const Case& c : cases) {
    test::ConsoleFixture f(c.keys);
    f.ctx().mode_number = 8;  // not the main menu: F10 is an ordinary key
    f.console().move_cursor(18, 45);
    get_key(f.ctx());
    EXPECT_EQ(f.ctx().key_text, c.key_text) << c.keys;
    EXPECT_EQ(f.ctx().exit_requested, c.exit) << c.keys;
    EXPECT_EQ(f.row(23), std::string(78, '_')) << c.keys;
    EXPECT_EQ(f.row(24), "    [/] or [ESC] to Exit or Return to the Menu.") << c.keys;
  }
  test::ConsoleFixture f("q");
  f.ctx().mode_number = 8;
  f.console().move_cursor(18, 45);
  get_key(f.ctx());
  EXPECT_EQ(f.text_at(18, 45, 1), "Q");
  test::ConsoleFixture review("q");
  review.ctx().mode_number = 5;  // the review does not echo
  review.console().move_cursor(18, 45);
  get_key(review.ctx());
  EXPECT_EQ(review.text_at(18, 45, 1), " ");
}

TEST(ShowWarning, BlinksOnRow24AndLeavesTheRuleBehind) {
  test::ConsoleFixture f("x");
  // The saved position tells show_warning where the rejected character stands, here the "6" put at
  // 20, 63.
  f.ctx().saved_row = 20;
  f.ctx().saved_column = 63;
  f.console().move_cursor(20, 63);
  f.console().put_text("6");
  f.ctx().error_seen = true;
  set_warning(f.ctx(), "No Punctuation, Please.");
  // The 23 characters of the message are padded with 32 blanks to the fixed width of 55.
  EXPECT_EQ(f.ctx().warning_text.size(), 55u);
  const std::string key = show_warning(f.ctx());
  EXPECT_EQ(key, "x");
  EXPECT_TRUE(f.ctx().key_text.empty());
  EXPECT_FALSE(f.ctx().error_seen);
  EXPECT_FALSE(f.ctx().exit_requested);
  EXPECT_EQ(f.ctx().warning_text, std::string(55, ' '));
  EXPECT_EQ(f.row(23), std::string(78, '\xdf'));
  EXPECT_EQ(f.row(24), "");
  EXPECT_EQ(f.text_at(20, 63, 1), " ");  // the echo is erased
}

TEST(ShowWarning, TheMessageIsShownBlinkingBeforeTheKey) {
  // The snapshot comes before the "/" that ends the warning, so it catches the message still on
  // row 24.
  test::ConsoleFixture f("{SNAP}/");
  warn(f.ctx(), "Type Y or N [or /] only.");
  EXPECT_TRUE(f.ctx().exit_requested);
  const std::string shown = f.printed();
  EXPECT_NE(shown.find("    Type Y or N [or /] only." + std::string(31, ' ') + " + [ENTER] ."),
            std::string::npos);
}

TEST(WaitForEnter, IgnoresEveryOtherKey) {
  test::ConsoleFixture f("/{ESC}x{ENTER}y");
  // Set beforehand, so the check below shows that the wait clears it and that neither "/" nor ESC
  // sets it again.
  f.ctx().exit_requested = true;
  wait_for_enter(f.ctx());
  EXPECT_FALSE(f.ctx().exit_requested);
  EXPECT_EQ(f.ctx().saved_row, 24);
  // The pause text is 33 characters from column 20, so 53 is the column just after it.
  EXPECT_EQ(f.ctx().saved_column, 53);
  EXPECT_EQ(f.console().wait_key(), "y");  // ENTER ended it, y is still to come
  EXPECT_EQ(f.row(24), "");                // the screen was cleared
}

TEST(DrawFrame, SidesSupplyTheRightCorners) {
  test::ConsoleFixture f;
  draw_frame(f.ctx(), 1, 79, 15, 17, 249);
  EXPECT_EQ(f.row(15), std::string(79, '\xf9'));
  // Between the two sides, columns 2 to 78 are 77 blanks.
  EXPECT_EQ(f.row(16), "\xf9" + std::string(77, ' ') + "\xf9");
  EXPECT_EQ(f.row(17), std::string(79, '\xf9'));
}

}  // namespace
}  // namespace zf
