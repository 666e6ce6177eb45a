// F10 at the main menu: the options screen, and the menu redrawn in the chosen colours.
#include <gtest/gtest.h>

#include "frame/options_screen.hpp"
#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

// Tests the options screen at two levels. The first test calls options_screen directly with
// scripted keys and compares the three switches it leaves, carried in Flags. The others run the
// program headless from its title and read the text or attribute dumps that the script asked for,
// in script order.
struct Flags {
  bool music, mono, page;
  bool operator==(const Flags&) const = default;
};

Flags after(const std::string& keys, Flags start = {true, false, false}) {
  // Leaving the screen brings up "Press ENTER", so every script needs this last key.
  ConsoleFixture f(keys + "{ENTER}");
  Flags flags = start;
  // The context must agree with the mono switch before the call, since both describe the same
  // colour setting.
  f.ctx().monochrome = start.mono;
  options_screen(f.ctx(), flags.music, flags.mono, flags.page);
  return flags;
}

TEST(OptionsScreen, KeysActOnTheLastCharacterCode) {
  EXPECT_EQ(after("{ESC}"), (Flags{true, false, false}));
  EXPECT_EQ(after("{TAB}{ESC}"), (Flags{false, false, false}));
  EXPECT_EQ(after("{TAB}{TAB}{ESC}"), (Flags{true, false, false}));
  EXPECT_EQ(after("{DOWN}{TAB}/"), (Flags{true, true, false}));
  // The highlight stops at the last row: wrapping round, a third Down would land on MUSIC and turn
  // that off instead.
  EXPECT_EQ(after("{DOWN}{DOWN}{DOWN}{TAB}{ESC}"), (Flags{true, false, true}));
  EXPECT_EQ(after("{UP}{TAB}{ESC}"), (Flags{false, false, false}));  // Up on MUSIC stays
  // P moves down to COLOR and H back up to MUSIC, because an arrow key is known by the code of its
  // last character alone.
  EXPECT_EQ(after("P{TAB}H{TAB}{ESC}"), (Flags{false, true, false}));  // "P" is 80, "H" is 72
  EXPECT_EQ(after("x5{ENTER}{ESC}"), (Flags{true, false, false}));
  EXPECT_EQ(after("{DOWN}{TAB}{ESC}", {true, true, false}), (Flags{true, false, false}));
}

TEST(OptionsScreen, ShowsItsLinesAndTheHighlight) {
  const auto run = run_headless(kPastTitle + "{F10}{SNAP}{ATTRS}{DOWN}{SNAP}{ESC}{SNAP}");
  ASSERT_GE(run.screens.size(), 4u);
  const std::string& s = run.screens[0];
  EXPECT_EQ(screen_row(s, 1),
            "Use ARROW KEYS to move Up and Down - Use TAB KEY to Change - ESC to Quit");
  EXPECT_EQ(screen_row(s, 5), "    MUSIC   ON    [Turns the Music on/off - but not beeps.]");
  EXPECT_EQ(screen_row(s, 6), "    COLOR   ON");
  EXPECT_EQ(screen_row(s, 7), "    PAGE    OFF");
  // The high digit is the background and the low one the text, so the highlight swaps the 0x17 of
  // an ordinary row.
  EXPECT_EQ(attribute_at(run.screens[1], 5, 13), 0x71);  // blue on white
  EXPECT_EQ(attribute_at(run.screens[1], 6, 13), 0x17);
  EXPECT_EQ(screen_row(run.screens[2], 5), "    MUSIC   ON");
  EXPECT_EQ(screen_row(run.screens[2], 6), "    COLOR   ON    [Turns the Color on/off if available.]");
  EXPECT_EQ(screen_row(run.screens[3], 10), "                   Press ENTER");
}

TEST(OptionsScreen, ColorOffGivesTheMonochromeMenuAndBackOn) {
  const auto run = run_headless(kPastTitle + "{F10}{DOWN}{TAB}{ESC}{ENTER}{ATTRS}" +
                                "{F10}{DOWN}{TAB}{ESC}{ENTER}{ATTRS}");
  ASSERT_GE(run.screens.size(), 2u);
  const std::string& mono = run.screens[0];
  EXPECT_EQ(attribute_at(mono, 6, 20), 0x07);   // white on black text
  EXPECT_EQ(attribute_at(mono, 1, 10), 0x07);   // frame 7 on 0
  EXPECT_EQ(attribute_at(mono, 24, 5), 0x07);
  const std::string& colour = run.screens[1];
  EXPECT_EQ(attribute_at(colour, 6, 20), 0x17);  // 7 on 1
  // Background 9 loses its bright bit, 9 - 8 = 1, which leaves 0x14.
  EXPECT_EQ(attribute_at(colour, 1, 10), 0x14);  // 4 on 9, shown red on blue
  EXPECT_EQ(attribute_at(colour, 19, 65), 0x14);
}

TEST(OptionsScreen, F10ElsewhereIsAnOrdinaryKey) {
  // At the quit confirmation F10 is typed into the line as the character 0.
  const auto run = run_headless(kPastTitle + "0{F10}{SNAP}");
  EXPECT_EQ(screen_row(run.screens[0], 12),
            "                Are you sure you want to stop? (Y/N) ?");
}

}  // namespace
}  // namespace zf::test
