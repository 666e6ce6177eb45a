// The search mode through the whole program: area menu, key and logic entry, the match
// screens, the end line and the way back.
#include <gtest/gtest.h>

#include <string>

#include "frame/error_screens.hpp"
#include "study/search.hpp"
#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

// Types keys into the search mode and compares the screens it shows. Each {SNAP} in a script adds
// one screen to run.screens, so the index of a screen is the position of its snap. A pass goes
// from the area menu to the key entry, then for the date areas 4 and 5 to the logic entry, then
// through one digest offer per match to the end line and the offer of another key. Scripts must
// supply an answer for each of these stops, or later keys land on the wrong one. The last two
// tests call run_search directly to look at the error state in the context.
const std::string kSearch = kPastTitle + "S";
// Ends at the question mark because screen_row is compared without trailing blanks.
const std::string kMenuPrompt = "         Enter your Choice (1-7) [or /] ?";

// Pads the message to 55 columns so that the [ENTER] hint stays in place: "No punctuation,
// PLEASE!" has 23 characters and gets 32 blanks. A message must not exceed 55 characters, since
// the unsigned subtraction would wrap round.
std::string warning_row(const std::string& message) {
  return "    " + message + std::string(55 - message.size(), ' ') + " + [ENTER] .";
}

bool is_area_menu(const std::string& screen) {
  // The prompt is compared as a prefix, so an answer still standing behind it does not matter.
  return screen_row(screen, 5) ==
             "1 = Name of Explorer       4 = Date of Birth          7 = Events" &&
         screen_row(screen, 9).rfind(kMenuPrompt, 0) == 0;
}

bool is_main_menu(const std::string& screen) {
  return screen_text(screen, 4, 15, 15) == "MAIN QUIZ MENU:";
}

TEST(SearchScreens, AreaMenu) {
  const auto run = run_headless(kSearch + "{SNAP}");
  // ASSERT rather than EXPECT: it leaves the test when a snap was never reached, before the vector
  // is indexed.
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  EXPECT_EQ(screen_row(s, 1),
            "   The SEARCH mode will allow you to find information you are curious about");
  EXPECT_EQ(screen_row(s, 2),
            " in this Explorer Data (see #5 Review). You will be asked to enter the area");
  EXPECT_EQ(screen_row(s, 3),
            " of interest, the whole or partial search key, and search logic for dates.");
  EXPECT_EQ(screen_row(s, 4), "");
  EXPECT_EQ(screen_row(s, 5), "1 = Name of Explorer       4 = Date of Birth          7 = Events");
  EXPECT_EQ(screen_row(s, 6), "2 = Place of Birth         5 = Date of Death");
  EXPECT_EQ(screen_row(s, 7), "3 = Representing State     6 = Span of Active US Exploration");
  EXPECT_EQ(screen_row(s, 9), kMenuPrompt);
}

TEST(SearchScreens, WrongAreaChoicesWarnAndAskAgain) {
  for (const char* entry : {"0", "8", "12", "x", "1 2"}) {
    // The first snap catches the warning, "k" dismisses it, and the second snap shows where the
    // program went on.
    const auto run = run_headless(kSearch + entry + "{ENTER}{SNAP}k{SNAP}");
    ASSERT_GE(run.screens.size(), 2u) << entry;
    EXPECT_EQ(screen_row(run.screens[0], 24),
              warning_row("You must enter a value between 1 & 7 only"))
        << entry;
    EXPECT_TRUE(is_area_menu(run.screens[1])) << entry;
    // The warning blanked the answer typed behind the prompt.
    EXPECT_EQ(screen_text(run.screens[1], 9, 41, 4), "? " + std::string(2, ' ')) << entry;
  }
}

TEST(SearchScreens, EmptyEntryOrSlashLeavesEscOnlyClears) {
  struct Case {
    const char* keys;
    bool main_menu;
  };
  // Esc wipes the typed line without leaving the menu. After "3{ESC}" the Enter therefore sends an
  // empty entry, which leaves, while "{ESC}1" is an ordinary choice of area 1. A lone blank counts
  // as empty.
  const Case cases[] = {{"{ENTER}", true},
                        {"/{ENTER}", true},
                        {"3{ESC}{ENTER}", true},
                        {"{ESC}1{ENTER}", false},
                        {" {ENTER}", true}};
  for (const Case& c : cases) {
    const auto run = run_headless(kSearch + c.keys + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u) << c.keys;
    EXPECT_EQ(is_main_menu(run.screens[0]), c.main_menu) << c.keys;
  }
}

TEST(SearchScreens, KeyEntryScreen) {
  const auto run = run_headless(kSearch + "1{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  // One screen cell becomes three bytes of UTF-8, so the line is built by appending strings;
  // std::string(63, c) could not hold it. The lengths given to screen_text count cells, not bytes.
  const std::string mark = "\xE2\x89\x88";  // character 247
  std::string line;
  for (int i = 0; i < 63; ++i) line += mark;
  EXPECT_EQ(screen_text(s, 3, 2, 63), line);
  EXPECT_EQ(screen_text(s, 7, 2, 63), line);
  EXPECT_EQ(screen_text(s, 5, 65, 1), mark);
  // The line covers columns 2 to 64 and the right edge is column 65. The blank read after it shows
  // that the frame ends there.
  EXPECT_EQ(screen_text(s, 3, 65, 2), mark + " ");
  EXPECT_EQ(screen_text(s, 4, 5, 52), "[Use no punctuation in the material you Search for.]");
  // screen_text keeps trailing blanks, so the blank between the question mark and the typed key is
  // checked too.
  EXPECT_EQ(screen_text(s, 6, 5, 38), "Enter the Search Key [20 char. max] ? ");
  EXPECT_EQ(screen_row(s, 9), "    Enter the Name or partial name of the Explorer.");
}

TEST(SearchScreens, AreaTextsOfEachChoice) {
  // In the order of the menu, with area 1 at index 0. Areas 2 and 3 share a text, as do 4 and 5.
  const char* texts[] = {"Name or partial name of the Explorer.",
                         "Country of birth or Country of employer.",
                         "Country of birth or Country of employer.",
                         "Dates of the Birth/Death of the Explorer.",
                         "Dates of the Birth/Death of the Explorer.",
                         "Dates during which he was an active explorer in the US.",
                         "Discoveries, Explorations and other data."};
  for (int area = 1; area <= 7; ++area) {
    const auto run = run_headless(kSearch + std::to_string(area) + "{ENTER}{SNAP}");
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_EQ(screen_row(run.screens[0], 9), std::string("    Enter the ") + texts[area - 1]);
  }
}

TEST(SearchScreens, NameSmithShowsTwoMatchesAndTheEndLine) {
  // The digest offer takes a single key without Enter. The first "n" moves on to the second Smith,
  // the second "n" ends the pass, and each snap shows the result of the key before it.
  const auto run = run_headless(kSearch + "1{ENTER}smith{ENTER}{SNAP}n{SNAP}n{SNAP}");
  ASSERT_GE(run.screens.size(), 3u);
  const std::string& first = run.screens[0];
  EXPECT_EQ(screen_text(first, 9, 2, 29), " We found Explorer John Smith");
  EXPECT_EQ(screen_row(first, 9), "  We found Explorer John Smith");
  EXPECT_EQ(screen_row(first, 11), "");
  EXPECT_EQ(screen_row(first, 15),
            "         Do you want the rest of the Explorer Digest? (Y/N) [N]");
  EXPECT_EQ(screen_row(first, 24), "    [/] or [ESC] to Exit or Return to the Menu.");
  EXPECT_EQ(screen_row(run.screens[1], 9), "  We found Explorer Jedediah Smith");
  const std::string& end = run.screens[2];
  // The 46 cells include the blank after the record count, which a comparison by screen_row would
  // lose.
  EXPECT_EQ(screen_text(end, 7, 1, 46), "While searching for SMITH We found  2  of  45 ");
  EXPECT_EQ(screen_row(end, 8), "Records. That's All!");
  EXPECT_EQ(screen_row(end, 12), "    Another Key in this same area? (Y/N) [NO]");
}

TEST(SearchScreens, MatchLinesOfEachArea) {
  struct Case {
    std::string keys;
    std::string row9;
    std::string row11;
    std::string row12;
  };
  // Each script stops at the first match, so the lowest matching record is the one shown. Areas 4
  // and 5 need one more entry for the logic, and an empty one there means '='. A search for dates
  // above 1999 still finds a record, because an unknown date sorts after the digits and is shown
  // as "unknown". Key 1803 matches within the span "1803-06".
  const Case cases[] = {
      {"2{ENTER}italy{ENTER}", "  We found Explorer Giovanni da Verrazano",
       " His State of birth was Italy.", ""},
      {"3{ENTER}eng{ENTER}", "  We found Explorer John Cabot",
       " He Represented the State of England.", ""},
      {"4{ENTER}1798{ENTER}{ENTER}", "  We found Explorer Jedediah Smith",
       " His Date of Birth was 1798.", ""},
      {"4{ENTER}1800{ENTER}>{ENTER}", "  We found Explorer Alfonso de Pineda",
       " His Date of Birth was unknown.", ""},
      {"5{ENTER}1528{ENTER}={ENTER}", "  We found Explorer Panfilo de Narvaez",
       " His Date of Death was 1528.", ""},
      {"5{ENTER}1999{ENTER}>{ENTER}", "  We found Explorer Alfonso de Pineda",
       " His Date of Death was unknown.", ""},
      {"1{ENTER}meriwether{ENTER}", "  We found Explorer Meriwether Lewis", "", ""},
      {"5{ENTER}1767{ENTER}={ENTER}", "  We found Explorer Bienville Le Moyne",
       " His Date of Death was 1767.", ""},
      {"6{ENTER}1803{ENTER}", "  We found Explorer William Clark",
       " His Span of Discovery was 1803-06.", ""},
      {"7{ENTER}gold{ENTER}", "  We found Explorer John Smith",
       " During his active life he Explored or Discovered:", ""},
  };
  for (const Case& c : cases) {
    const auto run = run_headless(kSearch + c.keys + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u) << c.keys;
    const std::string& s = run.screens[0];
    EXPECT_EQ(screen_row(s, 9), c.row9) << c.keys;
    EXPECT_EQ(screen_row(s, 11), c.row11) << c.keys;
    // The first character of the script is the area digit. In area 7, row 12 holds the text of an
    // event, which the next test checks.
    if (c.keys[0] != '7') {
      EXPECT_EQ(screen_row(s, 12), c.row12) << c.keys;
    }
  }
}

TEST(SearchScreens, EventsMatchShowsTheEventHoldingTheKey) {
  // The events hold "gold" in lower case and the end line prints GOLD, so the comparison ignores
  // case.
  const auto run = run_headless(kSearch + "7{ENTER}gold{ENTER}{SNAP}n{SNAP}n{SNAP}");
  ASSERT_GE(run.screens.size(), 3u);
  EXPECT_EQ(screen_row(run.screens[0], 12),
            "Scorned colonists digging fools gold instead of planting 1608");
  EXPECT_EQ(screen_row(run.screens[1], 12),
            "Led prospectors who found gold near Prescott, Arizona 1863");
  EXPECT_EQ(screen_row(run.screens[1], 9), "  We found Explorer Joseph R Walker");
  EXPECT_EQ(screen_text(run.screens[2], 7, 1, 45), "While searching for GOLD We found  2  of  45 ");
}

TEST(SearchScreens, LogicEntryScreen) {
  // Area 4 is a date area, so entering the key leads to the logic entry and not straight to the
  // matches.
  const auto run = run_headless(kSearch + "4{ENTER}1800{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  const std::string mark = "\xC2\xB0";  // character 248
  std::string line;
  for (int i = 0; i < 38; ++i) line += mark;
  EXPECT_EQ(screen_text(s, 11, 2, 38), line);
  EXPECT_EQ(screen_text(s, 17, 2, 38), line);
  // The line fills columns 2 to 39 and the right edge is column 40.
  EXPECT_EQ(screen_text(s, 14, 40, 1), mark);
  EXPECT_EQ(screen_text(s, 12, 5, 28), "Use `=' to find Exact match.");
  EXPECT_EQ(screen_text(s, 13, 5, 30), "Use `>' to find Higher values.");
  EXPECT_EQ(screen_text(s, 14, 5, 30), "Use `<' to find Lesser values.");
  EXPECT_EQ(screen_text(s, 16, 5, 34), "Enter Logic (as =, >, or <) [=] ? ");
  // The key entry rows 9 to 13 were blanked before the logic frame was drawn.
  EXPECT_EQ(screen_row(s, 9), "");
  // The prompt takes 38 cells and the key four, 42 in all: the key entry stays readable above the
  // logic frame.
  EXPECT_EQ(screen_text(s, 6, 5, 42), "Enter the Search Key [20 char. max] ? 1800");
}

// Answers "n" to every digest offer of a pass and returns the end screen's row 7.
std::string end_line_of(const std::string& area_and_key, int matches_expected) {
  std::string keys = kSearch + area_and_key;
  // The number of "n" must equal the number of matches. One too few leaves the last digest offer
  // open, and one too many answers the offer of another key and leaves the end screen.
  for (int i = 0; i < matches_expected; ++i) keys += "n";
  keys += "{SNAP}";
  const auto run = run_headless(keys);
  // An empty string for a missing screen makes the caller's comparison fail instead of reading
  // past the end.
  return run.screens.empty() ? "" : screen_row(run.screens[0], 7);
}

TEST(SearchScreens, EndLineCounts) {
  struct Case {
    std::string keys;
    int matches;
    std::string row7;
  };
  // The end line shows the key as it was searched. Leading blanks and enclosing quotes are gone,
  // but a trailing blank stays, hence the two blanks after SMITH and the count of 0. The logic
  // entries ">x" and "a" both act as '=': 1800 finds nothing, where '>' would find later births,
  // and 1460 finds its one record.
  const Case cases[] = {
      {"1{ENTER}de{ENTER}", 16, "While searching for DE We found  16  of  45"},
      {"2{ENTER}italy{ENTER}", 3, "While searching for ITALY We found  3  of  45"},
      {"4{ENTER}15{ENTER}<{ENTER}", 6, "While searching for 15 We found  6  of  45"},
      {"4{ENTER}1800{ENTER}>x{ENTER}", 0, "While searching for 1800 We found  0  of  45"},
      {"4{ENTER}c1460{ENTER}{ENTER}", 0, "While searching for C1460 We found  0  of  45"},
      {"4{ENTER}1460{ENTER}a{ENTER}", 1, "While searching for 1460 We found  1  of  45"},
      {"1{ENTER}smith {ENTER}", 0, "While searching for SMITH  We found  0  of  45"},
      {"1{ENTER}   smith{ENTER}", 2, "While searching for SMITH We found  2  of  45"},
      {"1{ENTER}" + std::string(20, 'x') + "{ENTER}", 0,
       "While searching for " + std::string(20, 'X') + " We found  0  of  45"},
      {"3{ENTER}usa/{ENTER}", 1, "While searching for USA/ We found  1  of  45"},
      {"7{ENTER}st. {ENTER}", 0, "While searching for ST.  We found  0  of  45"},
      {"1{ENTER}\"de\"{ENTER}", 16, "While searching for DE We found  16  of  45"},
  };
  for (const Case& c : cases) EXPECT_EQ(end_line_of(c.keys, c.matches), c.row7) << c.keys;
}

TEST(SearchScreens, RefusedKeysWarnAndAskAgainInTheSameArea) {
  struct Case {
    std::string key;
    std::string message;
  };
  // Quotes carry characters that the line entry would otherwise drop or stop at. Unquoted blanks
  // arrive as an empty key, while the quoted blank and the quoted comma reach the key check
  // itself.
  const Case cases[] = {
      {"", "You must enter something to look for!"},
      {"   ", "You must enter something to look for!"},
      {"\" \"", "You must enter something to look for!"},
      {"\"a,b\"", "No punctuation, PLEASE!"},
      {std::string(21, 'a'), "Your search string is too long. A 20 char limit please."},
  };
  for (const Case& c : cases) {
    // Area 6 has a text of its own in row 9, so finding it again after "k" proves that the area
    // was kept and not asked for anew.
    const auto run = run_headless(kSearch + "6{ENTER}" + c.key + "{ENTER}{SNAP}k{SNAP}");
    ASSERT_GE(run.screens.size(), 2u) << c.key;
    EXPECT_EQ(screen_row(run.screens[0], 24), warning_row(c.message)) << c.key;
    EXPECT_EQ(screen_row(run.screens[1], 9),
              "    Enter the Dates during which he was an active explorer in the US.")
        << c.key;
    EXPECT_EQ(screen_text(run.screens[1], 6, 5, 38), "Enter the Search Key [20 char. max] ? ")
        << c.key;
  }
}

TEST(SearchScreens, CommaOutsideQuotesEndsTheKey) {
  // The entry stops at the comma, so "jr" is dropped without a punctuation warning and the key is
  // just SMITH.
  EXPECT_EQ(end_line_of("1{ENTER}smith,jr{ENTER}", 2),
            "While searching for SMITH We found  2  of  45");
}

TEST(SearchScreens, DigestShowsTheSummaryThenGoesOn) {
  // "y" opens the digest, and Enter then goes on to the next match, just as "n" would have done.
  const auto run = run_headless(kSearch + "1{ENTER}smith{ENTER}y{SNAP}{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 2u);
  const std::string& digest = run.screens[0];
  EXPECT_EQ(screen_text(digest, 14, 3, 28), "His name was John Smith; Bor");
  // The match line stays in row 9 while the digest is shown below it.
  EXPECT_EQ(screen_row(digest, 9), "  We found Explorer John Smith");
  EXPECT_EQ(screen_text(digest, 24, 20, 33), "Press the <ENTER> Key to Continue");
  EXPECT_EQ(screen_row(run.screens[1], 9), "  We found Explorer Jedediah Smith");
}

TEST(SearchScreens, ExitAtTheDigestOfferGoesBackToTheAreaMenu) {
  for (const char* key : {"/", "{ESC}"}) {
    // A second Smith is still to come at this point, so the exit key drops the rest of the pass,
    // and the area menu appears without an end line.
    const auto run = run_headless(kSearch + "1{ENTER}smith{ENTER}" + key + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u) << key;
    EXPECT_TRUE(is_area_menu(run.screens[0])) << key;
    EXPECT_EQ(screen_row(run.screens[0], 1),
              "   The SEARCH mode will allow you to find information you are curious about");
  }
}

TEST(SearchScreens, AnotherKeyKeepsTheAreaAnythingElseGoesToTheMenu) {
  struct Case {
    const char* answer;
    bool same_area;
  };
  const Case cases[] = {{"y", true},  {"Y", true},      {"n", false},
                        {"/", false}, {"{ESC}", false}, {"{ENTER}", false}};
  for (const Case& c : cases) {
    // Nothing matches "zz", so no digest offer comes up and the answer goes straight to the offer
    // of another key.
    const auto run = run_headless(kSearch + "2{ENTER}zz{ENTER}" + c.answer + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u) << c.answer;
    const std::string& s = run.screens[0];
    if (c.same_area) {
      EXPECT_EQ(screen_row(s, 9), "    Enter the Country of birth or Country of employer.")
          << c.answer;
    } else {
      EXPECT_TRUE(is_area_menu(s)) << c.answer;
    }
  }
}

TEST(SearchScreens, TheSearchRunsUpToTheGroupsLastRecord) {
  struct Case {
    const char* group;
    std::string key;
    int matches;
    std::string row7;
  };
  // The groups end at records 13, 25, 35 and 45. The Italian births are records 14, 21 and 25, so
  // group 1 stops just short of them, and group 2 finds all three because its last record is
  // included. The Smiths are records 27 and 41, so group 3 reaches only the first.
  const Case cases[] = {
      {"1", "2{ENTER}italy{ENTER}", 0, "While searching for ITALY We found  0  of  13"},
      {"2", "2{ENTER}italy{ENTER}", 3, "While searching for ITALY We found  3  of  25"},
      {"3", "1{ENTER}smith{ENTER}", 1, "While searching for SMITH We found  1  of  35"},
      {"5", "1{ENTER}smith{ENTER}", 2, "While searching for SMITH We found  2  of  45"},
  };
  for (const Case& c : cases) {
    // "D" with the group number and Enter chooses the group before "S" opens the search, so the
    // search has to take its last record from that choice.
    std::string keys = kPastTitle + "D" + c.group + "{ENTER}S" + c.key;
    for (int i = 0; i < c.matches; ++i) keys += "n";
    const auto run = run_headless(keys + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u);
    EXPECT_EQ(screen_row(run.screens[0], 7), c.row7) << c.group;
  }
}

TEST(SearchScreens, NothingTypedBreaksTheSearch) {
  // Extended keys, control characters and a 255-character line at each entry.
  const std::string junk = "{UP}{F12}{TAB}{DEL}\x01~!@#$%^&*()_+{{}|:<>?";
  // Far beyond the 20 characters allowed for a key.
  const std::string long_line(300, '9');
  const std::string keys = kSearch + junk + "{ENTER}k" + long_line + "{ENTER}k" + "4{ENTER}" +
                           junk + "{ENTER}k" + long_line + "{ENTER}k" + "1798{ENTER}" + junk +
                           "{ENTER}nnn" + "{ENTER}" + "5{ENTER}\"?\"{ENTER}" + long_line +
                           "{ENTER}nnnn{UP}{SNAP}";
  const auto run = run_headless(keys);
  ASSERT_GE(run.screens.size(), 1u);
  // Only the final screen is checked: whatever the entries led to on the way, the keys must still
  // arrive at the area menu.
  EXPECT_TRUE(is_area_menu(run.screens[0]));
}

TEST(Search, AFailureFlaggedBeforeTheModeDoesNotStopIt) {
  // The script ends at the digest offer of the first match. With no key left to read, run_search
  // is left by ProgramExit, and the screen and the context stay as they were at that moment.
  ConsoleFixture f("1{ENTER}smith{ENTER}{SNAP}");
  f.ctx().mode_number = 7;
  // Set before the call, so reaching the first match shows that an earlier failure is not taken
  // for one of the search itself.
  f.ctx().error_seen = true;
  EXPECT_THROW(run_search(f.ctx()), ProgramExit);
  EXPECT_EQ(f.row(9), "  We found Explorer John Smith");
  // The data error screen is in charge while the records are searched.
  EXPECT_EQ(f.ctx().armed_screen, ErrorScreen::kData);
}

TEST(Search, TheDataErrorScreenIsDisarmedOnLeaving) {
  // Two "n" decline the digests of the two Smiths and the third declines another key. The empty
  // entry at the area menu then leaves the mode, so run_search returns normally instead of running
  // out of keys.
  ConsoleFixture f("1{ENTER}smith{ENTER}nnn{ENTER}");
  f.ctx().mode_number = 7;
  run_search(f.ctx());
  EXPECT_EQ(f.ctx().armed_screen, ErrorScreen::kNone);
  EXPECT_FALSE(f.ctx().error_seen);
}

}  // namespace
}  // namespace zf::test
