// The title screen at start-up and the five error screens.
#include <gtest/gtest.h>

#include "app/main_menu.hpp"
#include "frame/error_screens.hpp"
#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

TEST(TitleScreen, FramesTitleVersionAndLoadingLine) {
  const auto run = run_headless("{SNAP}{ATTRS}");
  ASSERT_GE(run.screens.size(), 2u);
  const std::string& s = run.screens[0];
  const std::string frame = "\xE2\x95\xAA";  // character 216
  EXPECT_EQ(screen_text(s, 1, 3, 1), frame);
  EXPECT_EQ(screen_text(s, 1, 75, 1), frame);
  EXPECT_EQ(screen_text(s, 1, 76, 1), " ");
  EXPECT_EQ(screen_text(s, 22, 3, 1), frame);
  EXPECT_EQ(screen_text(s, 10, 30, 1), frame);  // the innermost frame
  EXPECT_EQ(screen_text(s, 13, 48, 1), frame);
  EXPECT_EQ(screen_text(s, 11, 31, 17), std::string(17, ' '));
  EXPECT_EQ(screen_text(s, 12, 12, 31), "-=**  Z A N D E R F E L L  **=-");
  EXPECT_EQ(screen_text(s, 14, 39, 2), "by");
  EXPECT_EQ(screen_text(s, 22, 70, 4), "V1.2");
  // The ENTER pause replaced the loading line on rows 23 and 24.
  EXPECT_EQ(screen_text(s, 24, 20, 33), "Press the <ENTER> Key to Continue");
  const std::string& a = run.screens[1];
  EXPECT_EQ(attribute_at(a, 1, 3), 0x60);    // frames black on brown
  EXPECT_EQ(attribute_at(a, 12, 12), 0x70);  // title black on white
  EXPECT_EQ(attribute_at(a, 22, 70), 0x70);  // after the title: 0 on 7
}

TEST(TitleScreen, TheLoadingLineStandsUntilThePause) {
  ConsoleFixture f;
  run_start_up(f.ctx());
  EXPECT_EQ(f.text_at(24, 35, 28), "WAIT - LOADING EXPLORER DATA");
  EXPECT_EQ(f.text_at(22, 70, 4), "V1.2");
  EXPECT_EQ(f.ctx().table.field(45, kName), "William H Emory");  // the table is loaded
  EXPECT_EQ(f.ctx().first_record, 0);
  EXPECT_EQ(f.ctx().last_record, 0);
}

TEST(TitleScreen, MonochromePairs) {
  const auto run = run_headless("{ATTRS}", {"--mono"});
  const std::string& a = run.screens[0];
  EXPECT_EQ(attribute_at(a, 1, 3), 0x07);
  EXPECT_EQ(attribute_at(a, 12, 12), 0x10);  // 0 on 9 shows as 0 on 1
  EXPECT_EQ(attribute_at(a, 22, 70), 0x10);
}

TEST(ErrorScreens, EachShowsItsLinesAndWaitsForEnterAlone) {
  struct Case {
    ErrorScreen screen;
    int number;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {ErrorScreen::kTestFile,
       53,
       {" The test file is NOT on this DISK/DRIVE/PATH.", " BE sure the correct one is in place."}},
      // The printer screen says under its lines how to give the run up.
      {ErrorScreen::kPrinter,
       24,
       {"PRINTER device not ready. Not on or out of paper", "CHECK IT OUT.", "ESC gives up the run",
        ""}},
      {ErrorScreen::kPrinter, 27, {"ESC gives up the run", ""}},
      {ErrorScreen::kTestFormat,
       62,
       {"  THE TEST IS APPARENTLY NOT FORMATED PROPERLY.  SEE THE",
        "TEST DOCUMENTATION AND THE QUIZ WITH AN ASCii WORDPROCESSOR.",
        "MAKE CHANGES AS REQUIRED."}},
      {ErrorScreen::kDiskOrDrive,
       71,
       {"  The disk or drive is not available.  Check and try again."}},
      {ErrorScreen::kData,
       5,
       {"  The data appears to have been corrupted.  Exit the program,",
        "and examine the format of the data with an ASCii wordprocessor."}},
  };
  for (const Case& c : cases) {
    // "/" and ESC end the printer screen (they give up the printed run); no other.
    ConsoleFixture f(c.screen == ErrorScreen::kPrinter ? "{SNAP}{ENTER}" : "{ESC}/{SNAP}{ENTER}");
    arm_error_screen(f.ctx(), c.screen);
    f.ctx().error_seen = false;
    f.console().raise_error(c.number);
    EXPECT_TRUE(f.ctx().error_seen);
    EXPECT_FALSE(f.ctx().exit_requested);
    EXPECT_EQ(f.ctx().armed_screen, c.screen);  // showing it does not disarm it
    const std::string shown = f.printed();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(screen_row(shown, static_cast<int>(i) + 1), c.lines[i]) << c.number;
    }
    EXPECT_EQ(screen_row(shown, 24), "                   Press the <ENTER> Key to Continue");
  }
}

// A failure that comes with the system's reason: the printer and disk screens show it under
// their own lines (the printer's way out under it); the other screens keep to their lines.
TEST(ErrorScreens, PrinterAndDiskScreensShowTheReasonUnderTheirLines) {
  struct Case {
    ErrorScreen screen;
    int number;
    std::vector<std::string> lines;
  };
  const std::string reason = "No space left on device";
  const Case cases[] = {
      {ErrorScreen::kPrinter,
       24,
       {"PRINTER device not ready. Not on or out of paper", "CHECK IT OUT.", reason,
        "ESC gives up the run", ""}},
      {ErrorScreen::kPrinter, 57, {reason, "ESC gives up the run", ""}},
      {ErrorScreen::kDiskOrDrive,
       61,
       {"  The disk or drive is not available.  Check and try again.", reason, ""}},
      {ErrorScreen::kTestFile,
       53,
       {" The test file is NOT on this DISK/DRIVE/PATH.", " BE sure the correct one is in place.",
        ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    ConsoleFixture f("{SNAP}{ENTER}");
    arm_error_screen(f.ctx(), c.screen);
    f.console().raise_error(c.number, reason);
    EXPECT_EQ(f.console().failure_reason(), reason);
    const std::string shown = f.printed();
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(screen_row(shown, static_cast<int>(i) + 1), c.lines[i]);
    }
  }
}

// A reason in the user's locale (UTF-8) is shown in CP437 and cut to one row.
TEST(ErrorScreens, AReasonIsShownInCp437OnOneRow) {
  ConsoleFixture f("{SNAP}{ENTER}");
  arm_error_screen(f.ctx(), ErrorScreen::kPrinter);
  f.console().raise_error(57, "Kein Speicherplatz mehr verf\u00fcgbar " + std::string(80, 'x'));
  const std::string shown = f.printed();
  EXPECT_EQ(f.console().failure_reason().size(), 79u);
  EXPECT_EQ(f.console().failure_reason().substr(0, 33), "Kein Speicherplatz mehr verf\x81gbar");
  EXPECT_EQ(screen_row(shown, 1).substr(0, 34), "Kein Speicherplatz mehr verf\u00fcgbar");
  EXPECT_EQ(screen_row(shown, 2), "ESC gives up the run");
}

TEST(ErrorScreens, AFailureWithNoScreenArmedIsANoticeOnRow24) {
  ConsoleFixture f("{SNAP}x");
  f.console().move_cursor(5, 7);
  f.console().raise_error(53);
  EXPECT_FALSE(f.ctx().error_seen);
  EXPECT_EQ(screen_row(f.printed(), 24), "    Error 53 - press any key to go on.");
  EXPECT_EQ(f.row(24), "");
  EXPECT_EQ(f.console().cursor_row(), 5);
  EXPECT_EQ(f.console().cursor_column(), 7);
}

}  // namespace
}  // namespace zf::test
