// The review of all summaries: its screens and the paging keys.
#include "study/data_review.hpp"

#include <gtest/gtest.h>

#include <string>

#include "frame/explorer_data.hpp"
#include "sound/sound_sink.hpp"
#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

// Drives the review of all records by scripted keys and reads back which record is on screen. Most
// tests run the whole program from the title screen and look at snapshots; the test that counts
// bells calls run_data_review directly on a console fixture. Snapshots are numbered in the order
// of the {SNAP} and {ATTRS} keys, so an index into the screens follows from the key string. The
// tests identify a summary by the explorer's name on row 14, which record_shown turns back into a
// record number.
const std::string kReview = kPastTitle + "5{ENTER}";
const std::string kClosing = "            End of Explorer Data Review.";

// The record whose summary a screen shows, from "His name was NAME;" on row 14; 0 for none.
int record_shown(const std::string& screen) {
  const std::string row = screen_row(screen, 14);
  const std::string lead = "His name was ";
  const auto at = row.find(lead);
  // The closing screen has no such lead, so it gives 0, the value the test cases use for it.
  if (at == std::string::npos) return 0;
  // The name runs from the end of the lead to the first semicolon. With the lead at index 2 and
  // the semicolon at 28, the length is 28 - 2 - 13 = 13, as for "Ponce de Leon".
  const std::string name = row.substr(at + lead.size(), row.find(';') - at - lead.size());
  for (int r = 1; r <= kExplorerCount; ++r) {
    if (kExplorerData[r - 1].fields[kName] == name) return r;
  }
  return 0;
}

TEST(DataReview, OpeningScreen) {
  // There is no {ENTER} after the 5, so the snapshot catches the introduction before the first
  // summary replaces it.
  const auto run = run_headless(kPastTitle + "5{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  EXPECT_EQ(screen_row(s, 1), "              Guess the Review of all Data:");
  EXPECT_EQ(screen_row(s, 3), "         This section will Review all the Explorers and related");
  EXPECT_EQ(screen_row(s, 4), "information in order.");
  EXPECT_EQ(screen_text(s, 24, 20, 33), "Press the <ENTER> Key to Continue");
}

TEST(DataReview, HeaderAndTheFirstSummary) {
  const auto run = run_headless(kReview + "{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  EXPECT_EQ(screen_row(s, 1),
            "PRESS Up/Down Arrow or PgUp/PgDn to Advance or Reverse one paragraph.");
  EXPECT_EQ(screen_row(s, 2), "PRESS Home or End to the First or Last of the Explorer Data.");
  std::string rule;
  // The three bytes are the UTF-8 form of one upper half block, so the rule is 78 columns wide but
  // 234 bytes long.
  for (int i = 0; i < 78; ++i) rule += "\xE2\x96\x80";
  EXPECT_EQ(screen_row(s, 3), rule);
  EXPECT_EQ(screen_text(s, 14, 3, 61),
            "His name was Ponce de Leon; Born: c1460 In: Spain Died: 1521.");
  EXPECT_EQ(screen_row(s, 24), "    [/] or [ESC] to Exit or Return to the Menu.");
  for (int r = 4; r <= 12; ++r) EXPECT_EQ(screen_row(s, r), "") << r;
}

TEST(DataReview, CartiersFirstEventHasHisTwoVoyages) {
  std::string keys = kReview;
  // Fourteen steps down from record 1 reach record 15.
  for (int r = 2; r <= 15; ++r) keys += "{DOWN}";
  const auto run = run_headless(keys + "{SNAP}");
  ASSERT_GE(run.screens.size(), 1u);
  const std::string& s = run.screens[0];
  EXPECT_EQ(record_shown(s), 15);
  EXPECT_NE(
      screen_row(s, 18).find(
          "\xC2\xBB Expl Newfoundland & Prince Edward Isl 1534; St Lawrence to Montreal 1535;"),
      std::string::npos)
      << screen_row(s, 18);
}

TEST(DataReview, PagingKeys) {
  struct Case {
    std::string keys;
    int record;  // 0: the closing screen
  };
  const Case cases[] = {
      {"{DOWN}", 2},
      {"{PGDN}", 2},
      {"{CTRLJ}", 2},
      {"p", 2},
      {"P", 2},
      {"q", 2},
      {"Q", 2},
      {"{DOWN}{DOWN}{DOWN}{UP}", 3},
      {"{DOWN}{DOWN}{PGUP}", 2},
      {"{DOWN}{DOWN}h", 2},
      {"{DOWN}{DOWN}I", 2},
      {"{UP}", 1},
      {"{PGUP}{UP}", 1},
      {"{END}", 45},
      {"{F12}", 45},
      {"o", 45},
      {"O", 45},
      {"{END}{UP}", 44},
      {"{END}{HOME}", 1},
      {"{END}{F11}", 1},
      {"{END}g", 1},
      {"{END}G", 1},
      {"{END}{DOWN}", 0},
      {"/", 0},
      {"{ESC}", 0},
      {"{DOWN}5 {ENTER}x{LEFT}{F1}{F10}", 2},
  };
  for (const Case& c : cases) {
    const auto run = run_headless(kReview + c.keys + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u) << c.keys;
    const std::string& s = run.screens[0];
    if (c.record == 0) {
      EXPECT_EQ(screen_row(s, 8), kClosing) << c.keys;
      EXPECT_EQ(screen_text(s, 24, 20, 33), "Press the <ENTER> Key to Continue") << c.keys;
    } else {
      EXPECT_EQ(record_shown(s), c.record) << c.keys;
      // No echo of the key: the row of the last prompt stays as get_key left it.
      EXPECT_EQ(screen_row(s, 24), "    [/] or [ESC] to Exit or Return to the Menu.") << c.keys;
    }
  }
}

TEST(DataReview, EveryRecordInTurnThenTheClosingScreen) {
  std::string keys = kReview;
  // The snapshot comes before the step, so screen r - 1 holds record r, and the 45th {DOWN} leads
  // to the closing screen at index 45. The {ENTER} after it gives the menu at index 46.
  for (int r = 1; r <= 45; ++r) keys += "{SNAP}{DOWN}";
  const auto run = run_headless(keys + "{SNAP}{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 47u);
  for (int r = 1; r <= 45; ++r) EXPECT_EQ(record_shown(run.screens[r - 1]), r);
  EXPECT_EQ(screen_row(run.screens[45], 8), kClosing);
  EXPECT_EQ(screen_text(run.screens[46], 4, 15, 15), "MAIN QUIZ MENU:");
}

TEST(DataReview, KeysWithoutMeaningOnlyBeep) {
  struct Case {
    std::string keys;
    int bells;
  };
  // The bells are counted per key, so {LEFT}{TAB} rings twice. None of these keys ends the review,
  // not even {END}, which only moves to the last record.
  const Case cases[] = {{"5", 1},           {" ", 1},      {"{ENTER}", 1}, {"x", 1},
                        {"{LEFT}{TAB}", 2}, {"{DOWN}", 0}, {"p", 0},       {"{END}", 0}};
  for (const Case& c : cases) {
    // The leading {ENTER} passes the introduction and must not ring, as the expected counts cover
    // only the keys of the case.
    ConsoleFixture f("{ENTER}" + c.keys, 1, make_silent_sink(false));
    // No menu runs here, so the test sets the number that choosing 5 would have given.
    f.ctx().mode_number = 5;
    // The script runs out while the review still waits for a key, and the program leaves by this
    // exception. A normal return would mean that a key had closed the review.
    EXPECT_THROW(run_data_review(f.ctx()), ProgramExit) << c.keys;
    EXPECT_EQ(f.front_end().bells(), c.bells) << c.keys;
  }
}

TEST(DataReview, AMeaninglessKeyChangesNothingOnScreen) {
  // Each pair of captures is the text and then the attributes, so screens 0 and 1 are from before
  // the 7 and screens 2 and 3 from after it.
  const auto run = run_headless(kReview + "{DOWN}{SNAP}{ATTRS}7{SNAP}{ATTRS}");
  ASSERT_GE(run.screens.size(), 4u);
  EXPECT_EQ(run.screens[2], run.screens[0]);
  EXPECT_EQ(run.screens[3], run.screens[1]);
}

TEST(DataReview, TheGroupsLastRecordIsTheUpperBound) {
  struct Case {
    const char* group;
    std::string keys;
    int record;
  };
  // The group limits only the upper end. Group 2 covers records 14 to 25, yet the review starts at
  // record 1, {HOME} returns there and two steps down show record 3; {END} stops at 25, and one
  // more step closes.
  const Case cases[] = {
      {"2", "{END}", 25},       {"2", "{END}{HOME}", 1}, {"2", "{END}{DOWN}", 0},
      {"3", "{END}", 35},       {"3", "{END}{HOME}", 1}, {"1", "{F12}", 13},
      {"2", "{DOWN}{DOWN}", 3}, {"5", "{END}", 45},
  };
  for (const Case& c : cases) {
    const auto run =
        run_headless(kPastTitle + "D" + c.group + "{ENTER}5{ENTER}" + c.keys + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u);
    const std::string& s = run.screens[0];
    if (c.record == 0) {
      EXPECT_EQ(screen_row(s, 8), kClosing) << c.group << c.keys;
    } else {
      EXPECT_EQ(record_shown(s), c.record) << c.group << c.keys;
    }
  }
}

TEST(DataReview, NothingTypedBreaksTheReview) {
  std::string keys = kReview;
  const char* storm[] = {"{UP}",  "{F12}", "~",     "{DEL}", "{HOME}", "{PGDN}", "\x01",
                         "{INS}", "{F11}", "{END}", "{TAB}", "{PGUP}", "{BS}",   "{{"};
  // No round may close the review. There is no "/" or {ESC} in it, and its one forward key,
  // {PGDN}, comes right after {HOME}, so it moves from record 1 to 2 and never beyond the last
  // record.
  for (int round = 0; round < 20; ++round) {
    for (const char* k : storm) keys += k;
  }
  // {END} gives a known record wherever the storm stopped, and the keys after it show that leaving
  // still works.
  const auto run = run_headless(keys + "{END}{SNAP}{ESC}{SNAP}{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 3u);
  EXPECT_EQ(record_shown(run.screens[0]), 45);
  EXPECT_EQ(screen_row(run.screens[1], 8), kClosing);
  EXPECT_EQ(screen_text(run.screens[2], 4, 15, 15), "MAIN QUIZ MENU:");
}

}  // namespace
}  // namespace zf::test
