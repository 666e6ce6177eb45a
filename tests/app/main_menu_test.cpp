// The main menu through the headless front end: exact rows, columns and colours.
#include <gtest/gtest.h>

#include "support/headless_run.hpp"

namespace zf::test {
namespace {

TEST(MainMenu, ShowsEveryLineAtItsPlace) {
  const auto run = run_headless(kPastTitle + "{SNAP}");
  // Status 2 means the keys ran out before the program was left; here they end with the menu still
  // up.
  ASSERT_EQ(run.status, 2);
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& menu = run.screens[0];
  // The numbers are row, column and width, with rows and columns counted from 1. The spaced title
  // is ten letters and nine spaces, so 19 wide.
  EXPECT_EQ(screen_text(menu, 2, 17, 19), "Z A N D E R F E L L");
  EXPECT_EQ(screen_text(menu, 4, 15, 15), "MAIN QUIZ MENU:");
  EXPECT_EQ(screen_text(menu, 6, 20, 19), "1. Name of Explorer");
  EXPECT_EQ(screen_text(menu, 8, 20, 35), "2. Dates: Birth/Death/Active Period");
  EXPECT_EQ(screen_text(menu, 18, 15, 44), "<D>irections         <S>earch         <T>est");
  // The frame of character 177: columns 10 to 65, rows 1 to 19.
  std::string shade_line;
  // Columns 10 to 65 make 56 characters. Each is three bytes in UTF-8, yet the width given to
  // screen_text is 56: it counts characters, not bytes.
  for (int i = 0; i < 56; ++i) shade_line += "\xE2\x96\x92";
  EXPECT_EQ(screen_text(menu, 1, 10, 56), shade_line);
  EXPECT_EQ(screen_text(menu, 19, 10, 56), shade_line);
  EXPECT_EQ(screen_text(menu, 10, 65, 1), "\xE2\x96\x92");
  // The blank just past column 65 proves that the frame ends there.
  EXPECT_EQ(screen_text(menu, 10, 66, 1), " ");
  EXPECT_EQ(screen_row(menu, 20),
            "              Enter your choice (0 to 9, <D>, <S>, or <T>) -->");
  EXPECT_EQ(screen_row(menu, 24), "    [/] or [ESC] to Exit or Return to the Menu.");
}

TEST(MainMenu, RefusedKeysWarnAndKeepTheMenu) {
  for (const std::string key : {"6", "x", "9", "{UP}"}) {
    // The key is sent without ENTER between two snapshots, so the two screens differ by that key
    // alone.
    const auto run = run_headless(kPastTitle + "{SNAP}" + key + "{SNAP}");
    ASSERT_GE(run.screens.size(), 2u) << key;
    const std::string& before = run.screens[0];
    const std::string& after = run.screens[1];
    EXPECT_EQ(screen_row(after, 24),
              "    Try one of the single keys given in the list.           + [ENTER] .")
        << key;
    // Stops at 19, the frame's last row: the prompt on row 20 and the message on row 24 lie
    // outside the comparison.
    for (int r = 1; r <= 19; ++r) EXPECT_EQ(screen_row(after, r), screen_row(before, r)) << key;
  }
}

TEST(MainMenu, QuitNeedsAnythingButN) {
  struct Case {
    std::string keys;
    bool quits;
  };
  // Only a lone n or N keeps the program going: "NO" quits, and so does an empty answer. 0, / and
  // ESC lead to the same question.
  const Case cases[] = {{"0Y{ENTER}", true},  {"0NO{ENTER}", true}, {"0{ENTER}", true},
                        {"/Y{ENTER}", true},  {"{ESC}y{ENTER}", true}, {"0n{ENTER}", false},
                        {"0N{ENTER}", false}};
  for (const Case& c : cases) {
    const auto run = run_headless(kPastTitle + c.keys);
    if (c.quits) {
      EXPECT_EQ(run.status, 0) << c.keys;
      EXPECT_EQ(run.row(-1, 10), "              END OF EXPLORER QUIZ") << c.keys;
    } else {
      // Back at the menu with no keys left, the run ends with 2 instead of the 0 of a quit.
      EXPECT_EQ(run.status, 2) << c.keys;
      EXPECT_EQ(screen_text(run.last(), 4, 15, 15), "MAIN QUIZ MENU:") << c.keys;
    }
  }
}

TEST(MainMenu, LowerCaseLettersChooseLikeCapitals) {
  struct Case {
    std::string key;
    int row;
    int column;
    std::string text;
  };
  const Case cases[] = {
      {"d", 22, 1, " 1=SPANISH     2=FRENCH     3=ENGLISH     4=AMERICAN     5=ALL"},
      {"s", 5, 1, "1 = Name of Explorer       4 = Date of Birth          7 = Events"},
      {"t", 3, 22, "TEST MENU - ZANDERFELL"},
  };
  for (const Case& c : cases) {
    // Capitals lie 32 below small letters in ASCII: d is 100 and D is 68. Both must bring up the
    // same screen.
    for (const std::string& key : {c.key, std::string(1, static_cast<char>(c.key[0] - 32))}) {
      const auto run = run_headless(kPastTitle + key + "{SNAP}");
      ASSERT_FALSE(run.screens.empty()) << key;
      // The expected text gives the width to read, which works because these texts are plain
      // ASCII, one byte a column.
      EXPECT_EQ(screen_text(run.screens[0], c.row, c.column, static_cast<int>(c.text.size())),
                c.text)
          << key;
    }
  }
}

TEST(MainMenu, QuitPromptStandsAtRow12Column17) {
  const auto run = run_headless(kPastTitle + "0{SNAP}");
  // Sixteen spaces put the question at column 17; comparing the whole row also shows that nothing
  // else stands on it.
  EXPECT_EQ(run.row(0, 12), "                Are you sure you want to stop? (Y/N) ?");
}

}  // namespace
}  // namespace zf::test
