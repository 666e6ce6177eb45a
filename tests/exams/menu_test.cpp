// The test menu, the group and drive screen, the directions and the way back from each,
// through the headless front end.
#include <gtest/gtest.h>

#include "support/exams_support.hpp"

namespace zf::test {
namespace {

// Most tests below build their keys on this prefix, which ends on the test menu. run_headless
// plays the keys, and each {SNAP} or {ATTRS} in them adds one entry to screens in the order
// played, so screens[0] belongs to the first mark. From the menu a loading choice asks for a
// group, then a drive, then shows the disk reminder, and only after that is the file sought; the
// tests stop at each of these steps and check where the way back leads.
const std::string kIntoMenu = kPastTitle + "T";

bool shows_main_menu(const std::string& screen) {
  return screen_text(screen, 4, 15, 15) == "MAIN QUIZ MENU:";
}

// Both the first group line and the prompt must be there. The 53 cells stop before the "? " that
// ends the prompt, so nothing typed after it can change the answer.
bool shows_group_screen(const std::string& screen) {
  return screen_text(screen, 2, 10, 21) == "1 - Spanish Explorers" &&
         screen_text(screen, 15, 3, 53) == "Select the Explorer by number (1 - 4) & press <ENTER>";
}

// Looks only at the title on row 3, so it also holds while a warning stands on row 24.
bool shows_test_menu(const std::string& screen) {
  return screen_text(screen, 3, 22, 22) == "TEST MENU - ZANDERFELL";
}

TEST(TestMenu, ShowsEveryLineFrameAndColour) {
  const auto run = run_headless(kIntoMenu + "{SNAP}{ATTRS}");
  // ASSERT rather than EXPECT, because a missing screen must end the test before screens[1] is
  // indexed.
  ASSERT_GE(run.screens.size(), 2u);
  const std::string& s = run.screens[0];
  EXPECT_EQ(screen_text(s, 3, 22, 22), "TEST MENU - ZANDERFELL");
  std::string double_bar;
  // Three UTF-8 bytes make one cell. The widths given to screen_text count cells, so 37 cells
  // compare equal to this string of 111 bytes.
  for (int i = 0; i < 37; ++i) double_bar += "\xE2\x95\x90";  // character 205
  EXPECT_EQ(screen_text(s, 4, 20, 37), double_bar);
  // The bar fills columns 20 to 56, so column 57 must be blank; a bar one character too long fails
  // here.
  EXPECT_EQ(screen_text(s, 4, 57, 1), " ");
  const std::pair<int, std::string> lines[] = {{6, "Choose one of the following by number ..."},
                                               {8, "1 - Display the Test to Screen and Score;"},
                                               {9, "2 - Send test to printer [randomized];"},
                                               {10, "3 - Send test to disk [randomized];"},
                                               {11, "4 - Send test to printer [not randomized];"},
                                               {12, "5 - Directions; or"},
                                               {13, "0 - EXIT the program & Return to Main Menu."}};
  for (const auto& [row, text] : lines) {
    // The heading on row 6 starts two columns left of the choices under it.
    const int column = row == 6 ? 13 : 15;
    // The byte count serves as the cell count only because these lines are plain ASCII.
    EXPECT_EQ(screen_text(s, row, column, static_cast<int>(text.size())), text) << row;
    // A blank cell just before the text shows that the line really starts at that column.
    EXPECT_EQ(screen_text(s, row, column - 1, 1), " ") << row;
  }
  const std::string shade = "\xE2\x96\x92";  // 177
  EXPECT_EQ(screen_text(s, 1, 10, 1), shade);
  EXPECT_EQ(screen_text(s, 15, 64, 1), shade);
  EXPECT_EQ(screen_text(s, 8, 65, 1), shade);
  const std::string degree = "\xC2\xB0";  // 248
  EXPECT_EQ(screen_text(s, 17, 20, 1), degree);
  EXPECT_EQ(screen_text(s, 19, 54, 1), degree);
  EXPECT_EQ(screen_text(s, 18, 55, 1), degree);
  EXPECT_EQ(screen_text(s, 18, 25, 20), "Select one (0-5) -->");
  // Black on blue in colour.
  EXPECT_EQ(attribute_at(run.screens[1], 3, 22), 0x10);
  // The high digit is the background and the low digit the foreground: 0x10 is blue (1) behind
  // black (0).
  EXPECT_EQ(attribute_at(run.screens[1], 18, 25), 0x10);

  const auto mono = run_headless(kIntoMenu + "{ATTRS}", {"--mono"});
  // 0x07 is light grey on black. This run has a single mark, so its attributes are in screens[0].
  EXPECT_EQ(attribute_at(mono.screens[0], 3, 22), 0x07);
}

TEST(TestMenu, ZeroSlashAndEscReturnToTheMainMenu) {
  for (const std::string key : {"0", "/", "{ESC}"}) {
    const auto run = run_headless(kIntoMenu + key + "{SNAP}");
    ASSERT_FALSE(run.screens.empty()) << key;
    EXPECT_TRUE(shows_main_menu(run.screens[0])) << key;
  }
}

TEST(TestMenu, OtherKeysWarnAndKeepTheMenu) {
  for (const std::string key : {"6", "x", "{UP}", "{ENTER}"}) {
    // The first {SNAP} catches the warning, {ENTER} dismisses it, and the 5 must then reach the
    // menu itself for the second {SNAP} to show the directions.
    const auto run = run_headless(kIntoMenu + key + "{SNAP}{ENTER}5{SNAP}");
    ASSERT_GE(run.screens.size(), 2u) << key;
    const std::string& warned = run.screens[0];
    EXPECT_EQ(screen_row(warned, 24),
              "    Type numbers 0-5 only (or [ESC]).                       + [ENTER] .")
        << key;
    EXPECT_TRUE(shows_test_menu(warned)) << key;
    // The key read after the warning is taken: 5 gives the directions.
    EXPECT_EQ(screen_row(run.screens[1], 3), "questions on each group of explorers.") << key;
  }
}

TEST(TestMenu, DirectionsThenTheMainMenu) {
  // The directions lead on to the main menu, not back to the test menu they were opened from. ESC
  // and "/" are typed ahead of the ENTER, and the main menu must be showing after all three.
  const auto run = run_headless(kIntoMenu + "5{SNAP}{ESC}/{ENTER}{SNAP}");
  ASSERT_GE(run.screens.size(), 2u);
  const std::string& s = run.screens[0];
  const std::pair<int, std::string> lines[] = {
      {2, "   The purpose of this section is to provide multiple-choice"},
      {3, "questions on each group of explorers."},
      {4, ""},
      {5, "   The test mode provides you with the opportunity to take a"},
      {6, "multiple-choice test directly on the screen, to have the test"},
      {7, "sent to the printer or to the disk. While all the questions are"},
      {8, "the same, they and the distractors will be presented in a random"},
      {9, "order."},
      {10, ""},
      {11, "  A teacher may wish to have each test printed for reproduction"},
      {12, "for use in the class. The option is also available to print the"},
      {13, "multiple forms and answer keys for each test."},
      {14, ""}};
  for (const auto& [row, text] : lines) EXPECT_EQ(screen_row(s, row), text) << row;
  EXPECT_EQ(screen_row(s, 24), "                   Press the <ENTER> Key to Continue");
  EXPECT_TRUE(shows_main_menu(run.screens[1]));
}

TEST(GroupScreen, ShowsTheGroupsFramesAndPrompt) {
  const auto run = run_headless(kIntoMenu + "1{SNAP}");
  ASSERT_FALSE(run.screens.empty());
  const std::string& s = run.screens[0];
  // By columns: the left diamond at 5, the text from 10 to 30, 39 blanks from 31 to 69, and the
  // right diamond at 70.
  EXPECT_EQ(screen_row(s, 2),
            "    \xE2\x99\xA6    1 - Spanish Explorers" + std::string(39, ' ') + "\xE2\x99\xA6");
  EXPECT_EQ(screen_text(s, 4, 10, 20), "2 - French Explorers");
  EXPECT_EQ(screen_text(s, 6, 10, 38), "3 - English, Dutch & Swedish Explorers");
  EXPECT_EQ(screen_text(s, 8, 10, 22), "4 - American Explorers");
  EXPECT_EQ(screen_text(s, 1, 5, 1), "\xE2\x99\xA6");   // character 4
  // The dots for characters 249 and 250 look alike but are different code points, U+2219 here and
  // U+00B7 further down, so the two frames cannot be swapped unnoticed.
  EXPECT_EQ(screen_text(s, 14, 1, 1), "\xE2\x88\x99");  // 249
  EXPECT_EQ(screen_text(s, 16, 67, 1), "\xE2\x88\x99");
  EXPECT_EQ(screen_text(s, 18, 1, 1), "\xC2\xB7");  // 250
  EXPECT_EQ(screen_text(s, 20, 55, 1), "\xC2\xB7");
  // Two cells wider than the check in shows_group_screen, to take in the "? " as well.
  EXPECT_EQ(screen_text(s, 15, 3, 55), "Select the Explorer by number (1 - 4) & press <ENTER>? ");
}

TEST(GroupScreen, GroupEntries) {
  TempDir tests;
  TempDir out;
  const auto args = drive_args(tests, out);
  // "12", "23", "5" and "x" are refused with the warning and the prompt is asked again.
  for (const std::string entry : {"12", "23", "5", "x", "0"}) {
    // The leading 1 is the menu choice; the entry is judged whole once ENTER is pressed. So "12"
    // is refused rather than taken as group 1 or group 2.
    const auto run = run_headless(kIntoMenu + "1" + entry + "{ENTER}{SNAP}", args);
    ASSERT_FALSE(run.screens.empty()) << entry;
    EXPECT_EQ(screen_row(run.screens[0], 24),
              "    Type a number (1-4) or [/][ESC]                         + [ENTER] .")
        << entry;
  }
  // "/" goes back to the test menu.
  const auto slash = run_headless(kIntoMenu + "1/{ENTER}{SNAP}", args);
  EXPECT_TRUE(shows_test_menu(slash.screens[0]));
  // An empty entry looks for A:.TST, which is not there: the test-file screen, then the
  // group screen again.
  const auto empty =
      run_headless(kIntoMenu + "1{ENTER}{ENTER}{SNAP}{ENTER}{SNAP}{ENTER}{SNAP}", args);
  // The first ENTER is the empty group, the second the empty drive, which becomes A:, the third
  // answers the reminder and the fourth leaves the test-file screen.
  ASSERT_GE(empty.screens.size(), 3u);
  EXPECT_EQ(screen_text(empty.screens[0], 22, 2, 48),
            "Be sure the Correct Test disk is in A:   [ENTER]");
  EXPECT_EQ(screen_row(empty.screens[1], 1), " The test file is NOT on this DISK/DRIVE/PATH.");
  EXPECT_TRUE(shows_group_screen(empty.screens[2]));
  // ... but an A:.TST that exists is loaded.
  write_bytes(tests / ".TST", simple_test("Nameless", 1));
  // The 2 is the menu choice, not a group: the group and the drive are both left empty. Unlike
  // choice 1, this one stops at a confirmation that shows the title.
  const auto found = run_headless(kIntoMenu + "2{ENTER}{ENTER}{ENTER}{SNAP}", args);
  EXPECT_EQ(screen_text(found.screens[0], 5, 5, 39), " The number of questions for ( Nameless");
}

TEST(GroupScreen, DriveEntries) {
  struct Case {
    std::string entry;
    std::string drive_text;
  };
  // An empty or blank entry becomes A:, a lone letter gets a colon and keeps its case, and a
  // longer entry stays as typed.
  const Case cases[] = {{"", "A:"},  {" ", "A:"},  {"B", "B:"},
                        {"b", "b:"}, {"B:", "B:"}, {"C:\\TESTS\\", "C:\\TESTS\\"}};
  for (const Case& c : cases) {
    // The reminder comes before the file is looked for, so no drive or test file has to be set up.
    const auto run = run_headless(kIntoMenu + "1" + "2{ENTER}" + c.entry + "{ENTER}{SNAP}");
    ASSERT_FALSE(run.screens.empty()) << c.entry;
    const std::string& s = run.screens[0];
    EXPECT_EQ(screen_text(s, 19, 3, 32), "Enter the Drive (& Path) [A:] ? ") << c.entry;
    EXPECT_EQ(screen_row(s, 22),
              " Be sure the Correct Test disk is in " + c.drive_text + "   [ENTER]")
        << c.entry;
  }
}

TEST(GroupScreen, TonesBeforeTheDiskReminder) {
  TempDir out;
  const std::string log = (out / "sound.log").string();
  run_headless(kIntoMenu + "1" + "2{ENTER}{ENTER}", {"--sound", "log:" + log});
  const std::string sounds = read_bytes(log);
  // The three lines must follow one another directly, but other sounds may stand before or after
  // them in the log.
  EXPECT_NE(sounds.find("tone 500 Hz 5.0 ticks\ntone 1000 Hz 3.0 ticks\ntone 800 Hz 5.0 ticks\n"),
            std::string::npos)
      << sounds;
}

// Leaving at the reminder goes back one menu, while leaving at the later confirmation goes to the
// main menu.
TEST(GroupScreen, SlashOrEscAtTheReminderGoesBackToTheTestMenu) {
  for (const std::string key : {"/", "{ESC}"}) {
    const auto run = run_headless(kIntoMenu + "1" + "2{ENTER}{ENTER}" + key + "{SNAP}");
    ASSERT_FALSE(run.screens.empty()) << key;
    EXPECT_TRUE(shows_test_menu(run.screens[0])) << key;
  }
}

TEST(GroupScreen, DosPathsOnAMappedDriveFindTheFileCaseBlind) {
  TempDir c_drive;
  std::filesystem::create_directory(c_drive / "tests");
  write_bytes(c_drive / "tests" / "fren.tst", simple_test("From drive C", 2));
  const auto run = run_headless(kIntoMenu + "2" + "2{ENTER}" + "C:\\TESTS\\{ENTER}{ENTER}{SNAP}",
                                {"--drive", "C=" + c_drive.str()});
  ASSERT_FALSE(run.screens.empty());
  EXPECT_EQ(screen_text(run.screens[0], 5, 5, 43), " The number of questions for ( From drive C");
  // Without the closing backslash the name runs on: C:\TESTSFREN.TST is not there.
  const auto run2 = run_headless(kIntoMenu + "2" + "2{ENTER}" + "C:\\TESTS{ENTER}{ENTER}{SNAP}",
                                 {"--drive", "C=" + c_drive.str()});
  EXPECT_EQ(screen_row(run2.screens[0], 1), " The test file is NOT on this DISK/DRIVE/PATH.");
}

TEST(GroupScreen, FormatErrorShowsItsScreenThenTheGroupScreen) {
  TempDir tests;
  TempDir out;
  // The header promises three questions of four choices, but the file ends after one question text
  // and one choice.
  write_bytes(tests / "FREN.TST", crlf({"Broken,3,4", "\\q\\", "a"}));
  const auto run = run_headless(into_test("1") + "{SNAP}{ENTER}{SNAP}", drive_args(tests, out));
  ASSERT_GE(run.screens.size(), 2u);
  EXPECT_EQ(screen_row(run.screens[0], 1),
            "  THE TEST IS APPARENTLY NOT FORMATED PROPERLY.  SEE THE");
  EXPECT_EQ(screen_row(run.screens[0], 2),
            "TEST DOCUMENTATION AND THE QUIZ WITH AN ASCii WORDPROCESSOR.");
  EXPECT_TRUE(shows_group_screen(run.screens[1]));
}

TEST(GroupScreen, ConfirmationNoLeavesForTheMainMenu) {
  TempDir tests;
  TempDir out;
  write_bytes(tests / "FREN.TST", simple_test("Title", 2));
  for (const std::string key : {"N", "/"}) {
    const auto run = run_headless(into_test("3") + key + "{SNAP}", drive_args(tests, out));
    EXPECT_TRUE(shows_main_menu(run.screens[0])) << key;
  }
  // An empty output directory shows that refusing the confirmation wrote no form and no key.
  EXPECT_EQ(out.names(), std::vector<std::string>{});
}

// zanderfell EXPL.TST: every choice that loads a test takes EXPL instead of asking for the
// group and the drive; its forms and key are named after it.
TEST(NamedTest, AnyNameGoesThroughTheWholeRound) {
  TempDir tests;
  TempDir out;
  const std::string file = (tests / "EXPL.TST").string();
  write_bytes(file, simple_test("My own explorers", 2));
  auto args = drive_args(tests, out);
  args.push_back(file);
  // No group, drive or reminder keys follow the 1: with a named file the first question comes up
  // at once.
  const auto screen = run_headless(kIntoMenu + "1{SNAP}", args);
  ASSERT_FALSE(screen.screens.empty());
  EXPECT_EQ(screen_text(screen.screens[0], 1, 2, 12), "QUESTION:  1");
  // The number is left out of the comparison because the questions come in shuffled order.
  EXPECT_EQ(screen_row(screen.screens[0], 4).substr(0, 16), "Question number ");

  const auto confirm = run_headless(kIntoMenu + "3{SNAP}", args);
  ASSERT_FALSE(confirm.screens.empty());
  EXPECT_NE(screen_row(confirm.screens[0], 5)
                .find("The number of questions for ( My own explorers ) are ( 2 ) and"),
            std::string::npos)
      << confirm.screens[0];

  // Y accepts the confirmation that N would leave.
  run_headless(kIntoMenu + "3Y1{ENTER}Y{ENTER}{ENTER}", args);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(out.names(), (std::vector<std::string>{"EXPL_A.EXM", "EXPL_KEY.CSV"}));
  EXPECT_NE(read_bytes(out / "EXPL_A.EXM").find("My own explorers Form A"), std::string::npos);
}

// A typed drive and group that find no file: the test-file screen names the file it looked for.
TEST(NamedTest, TheTestFileScreenNamesTheFileItLookedFor) {
  // The directory stays empty, so the TESTS directory typed in the drive entry does not exist
  // there.
  TempDir tests;
  const auto r =
      run_headless(into_test("1", "2", "A:\\TESTS\\") + "{SNAP}", {"--drive", "A=" + tests.str()});
  ASSERT_FALSE(r.screens.empty());
  EXPECT_EQ(screen_row(r.screens[0], 1), kTestFileScreen);
  EXPECT_EQ(screen_row(r.screens[0], 2), " BE sure the correct one is in place.");
  // The screen gives the DOS path, the typed drive entry with the file name of group 2 added, and
  // not the host directory mapped to A:.
  EXPECT_EQ(screen_row(r.screens[0], 3), " It looked for A:\\TESTS\\FREN.TST");
}

}  // namespace
}  // namespace zf::test
