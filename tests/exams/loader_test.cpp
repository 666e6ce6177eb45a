// Reading test files into the loaded test: the line rules, the limits, bad files, the
// progress line and the confirmation screen.
#include "exams/loader.hpp"

#include <gtest/gtest.h>

#include "exams/on_screen.hpp"
#include "support/exams_support.hpp"
#include "system/sha256.hpp"

namespace zf::test {
namespace {

using Lines = std::vector<std::string>;

// What one load left behind, held by value so that a test can examine it after the fixture and its
// folder are gone. The order of the fields matters, because load_bytes fills them by position.
struct Loaded {
  LoadOutcome outcome;
  LoadedTest test;
  bool error_seen;
  std::string printed;  // screens printed by {SNAP} while loading
};

// Loads bytes as A:FREN.TST; keys answer any error screen.
Loaded load_bytes(const std::string& bytes, const std::string& keys = "{SNAP}{ENTER}") {
  // The folder is declared before the fixture, so it is destroyed after it and the file stays in
  // place for the whole load. With the default keys, {SNAP} prints the error screen and {ENTER}
  // leaves it. A load without an error reads neither key, and printed stays empty.
  TempDir dir;
  write_bytes(dir / "FREN.TST", bytes);
  ExamsFixture f(keys, 1, nullptr, drive_a(dir));
  const LoadOutcome outcome = load_test(f.ctx(), "A:FREN.TST");
  return {outcome, f.ctx().loaded_test, f.ctx().error_seen, f.printed()};
}

TEST(TestLoader, ReadsTheTwoQuestionExample) {
  const auto r =
      load_bytes(crlf({"title,2,3", "\\First question\\", "right", "wrong one", "wrong two",
                       "  \\Second", "\\question\\ extra", "yes", "no", "maybe"}));
  ASSERT_EQ(r.outcome, LoadOutcome::kLoaded);
  EXPECT_FALSE(r.error_seen);
  EXPECT_EQ(r.test.title, "title");
  EXPECT_EQ(r.test.question_count, 2);
  EXPECT_EQ(r.test.choice_count, 3);
  EXPECT_EQ(text_lines_of(r.test, 1), Lines({"First question\\"}));
  EXPECT_EQ(choices_of(r.test, 1), Lines({"right", "wrong one", "wrong two"}));
  EXPECT_EQ(text_lines_of(r.test, 2), Lines({"Second  ", "question\\ extra"}));
  EXPECT_EQ(choices_of(r.test, 2), Lines({"yes", "no", "maybe"}));

  // A fresh fixture gives shown_text_lines a context to work on, since the one that loaded the
  // file ended with load_bytes. The blanks in "Second  " are the two that stood before its
  // backslash, so they survive showing too.
  ExamsFixture f;
  f.ctx().loaded_test = r.test;
  EXPECT_EQ(shown_text_lines(f.ctx(), 1), Lines({"First question"}));
  EXPECT_EQ(shown_text_lines(f.ctx(), 2), Lines({"Second  ", "question"}));
}

// Leading blanks move to the end of a line and its length stays the same: "   yes" becomes "yes
// ", six characters both times. Only blanks move, so a tab keeps its place, and empty or all-blank
// lines still count as choices.
TEST(TestLoader, LeftJustifiesWithinTheLinesLength) {
  const auto moved =
      load_bytes(crlf({"t,1,6", "\\Q\\", "   yes", "", "   ", "\tx", "  a b ", "x"}));
  ASSERT_EQ(moved.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(choices_of(moved.test, 1), Lines({"yes   ", "", "   ", "\tx", "a b   ", "x"}));

  const auto r = load_bytes(crlf({"t,1,3", "   \\  Text  \\", "   yes", "", "  "}));
  ASSERT_EQ(r.outcome, LoadOutcome::kLoaded);
  // The text after the opening backslash keeps the blanks moved to the end of the line.
  EXPECT_EQ(text_lines_of(r.test, 1), Lines({"  Text  \\   "}));
  EXPECT_EQ(choices_of(r.test, 1), Lines({"yes   ", "", "  "}));
}

// The digest of randomized forms is of the file's bytes as read, though the lines' blanks are
// moved in the same memory; a test loaded for the screen carries none.
TEST(TestLoader, TheDigestIsOfTheBytesAsReadBeforeAnyLineMoves) {
  // Three of these lines begin with blanks, so the file's bytes and the justified lines differ. A
  // digest taken after the blanks had moved would not match sha256_hex(bytes).
  const std::string bytes =
      crlf({"t,2,2", "  \\Q one\\", "   yes", "\tno", "\\Q two\\", "  a", "b"});
  for (const int choice : {1, 2, 3, 4}) {
    TempDir dir;
    write_bytes(dir / "FREN.TST", bytes);
    ExamsFixture f("", 1, nullptr, drive_a(dir));
    f.ctx().test_mode.test_choice = choice;
    ASSERT_EQ(load_test(f.ctx(), "A:FREN.TST"), LoadOutcome::kLoaded) << choice;
    const LoadedTest& test = f.ctx().loaded_test;
    EXPECT_EQ(choices_of(test, 1), Lines({"yes   ", "\tno"})) << choice;
    EXPECT_EQ(text_lines_of(test, 1), Lines({"Q one\\  "})) << choice;
    EXPECT_EQ(choices_of(test, 2), Lines({"a  ", "b"})) << choice;
    // Choices 2 and 3 must carry the digest; for 1 and 4 it must be the empty string. The lines
    // themselves load alike under all four.
    EXPECT_EQ(test.file_sha256(), choice == 2 || choice == 3 ? sha256_hex(bytes) : "") << choice;
  }
}

TEST(TestLoader, TextLinesMayStandAnywhereAmongTheChoices) {
  // The choice count alone decides where a question ends. With two choices each, "wrong" completes
  // question 1, and the next line already belongs to question 2, whether it is a text line or a
  // choice.
  const auto r = load_bytes(crlf({"t,2,2", "right", "\\Asked late\\", "wrong", "right 2", "wrong 2",
                                  "\\Asked last\\", "\\Second question"}));
  ASSERT_EQ(r.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(text_lines_of(r.test, 1), Lines({"Asked late\\"}));
  EXPECT_EQ(choices_of(r.test, 1), Lines({"right", "wrong"}));
  // Question 2 is complete after its second choice: the last two lines are never read.
  EXPECT_TRUE(text_lines_of(r.test, 2).empty());
  EXPECT_EQ(choices_of(r.test, 2), Lines({"right 2", "wrong 2"}));
}

// The title and the two counts are items parted by commas or line ends, so they may share a line
// or take one each. Quotes let a title hold commas. Without quotes, leading blanks are dropped but
// a blank before the comma stays, as in "title ". A count of 1.4 is read as 1.
TEST(TestLoader, ItemsReadTitleAndCounts) {
  struct Case {
    std::string first_lines;
    std::string title;
    int questions;
    int choices;
  };
  const Case cases[] = {
      {"\"Forts, rivers and bays\",1,2\r\n", "Forts, rivers and bays", 1, 2},
      {"title\r\n1\r\n2\r\n", "title", 1, 2},
      {"  title , 1 , 2\r\n", "title ", 1, 2},
      {"title,1.4,2\r\n", "title", 1, 2},
  };
  for (const Case& c : cases) {
    const auto r = load_bytes(c.first_lines + crlf({"\\q\\", "a", "b"}));
    ASSERT_EQ(r.outcome, LoadOutcome::kLoaded) << c.first_lines;
    EXPECT_EQ(r.test.title, c.title) << c.first_lines;
    EXPECT_EQ(r.test.question_count, c.questions) << c.first_lines;
    EXPECT_EQ(r.test.choice_count, c.choices) << c.first_lines;
  }
  // An unquoted title ends at its first comma; the rest is read as the counts.
  const auto r = load_bytes(crlf({"Forts, 1, 2, 3", "x"}));
  EXPECT_EQ(r.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(r.test.title, "Forts");
  EXPECT_EQ(r.test.question_count, 1);
  EXPECT_EQ(r.test.choice_count, 2);
  // What is left of the items' line after the third item is a line of its own. Here " 3" is
  // justified to "3 " and becomes the first choice, "x" becomes the second, and the question is
  // complete without any text line.
  EXPECT_EQ(choices_of(r.test, 1), Lines({"3 ", "x"}));
}

TEST(TestLoader, ZeroQuestionsReadsOnlyTheItems) {
  // With no questions to fill, the file may end right after the third item, even without a line
  // end. The choice count is kept all the same.
  const auto r = load_bytes("Empty test,0,4");
  ASSERT_EQ(r.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(r.test.question_count, 0);
  EXPECT_EQ(r.test.choice_count, 4);
  EXPECT_TRUE(r.test.question_order.empty());
}

// Text lines do not count towards the choices that complete a question, so seven of them followed
// by twelve choices still make one question.
TEST(TestLoader, KeepsEveryTextLineAndRoomForEveryChoice) {
  std::string bytes = "t,1,12\r\n";
  for (int i = 1; i <= 7; ++i) bytes += "\\line " + std::to_string(i) + "\r\n";
  for (int c = 1; c <= 12; ++c) bytes += "choice " + std::to_string(c) + "\r\n";
  const auto r = load_bytes(bytes);
  ASSERT_EQ(r.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(text_lines_of(r.test, 1).size(), 7u);
  EXPECT_EQ(choices_of(r.test, 1).size(), 12u);
  // One entry per choice even though there is only one question.
  EXPECT_EQ(r.test.choice_order.size(), 12u);
  EXPECT_EQ(r.test.question_order.size(), 1u);

  // No closing backslash: all seven lines are the text.
  ExamsFixture f;
  f.ctx().loaded_test = r.test;
  const Lines shown = shown_text_lines(f.ctx(), 1);
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[6], "line 7");
}

TEST(TestLoader, SecondLoadReplacesTheFirst) {
  TempDir dir;
  write_bytes(dir / "FREN.TST", simple_test("Same", 3));
  ExamsFixture f("", 1, nullptr, drive_a(dir));
  ASSERT_EQ(load_test(f.ctx(), "A:FREN.TST"), LoadOutcome::kLoaded);
  // A copy is taken because the second load writes into the same context. Had anything been added
  // to the first test instead of replacing it, the two would differ. The second name is in lower
  // case and must find the same file.
  const LoadedTest first = f.ctx().loaded_test;
  ASSERT_EQ(load_test(f.ctx(), "A:fren.tst"), LoadOutcome::kLoaded);
  EXPECT_TRUE(f.ctx().loaded_test == first);
}

// Row 19 is read after the load has ended, so it shows the line of the last question: number 12
// for the first file and 46 for the second.
TEST(TestLoader, ProgressLineNamesTheExplorerOfTheQuestionNumber) {
  TempDir dir;
  write_bytes(dir / "A12.TST", simple_test("t", 12));
  write_bytes(dir / "A46.TST", simple_test("t", 46));
  ExamsFixture f("", 1, nullptr, drive_a(dir));
  ASSERT_EQ(load_test(f.ctx(), "A:A12.TST"), LoadOutcome::kLoaded);
  const std::string name12 = f.ctx().table.field(12, kName);
  EXPECT_EQ(f.row(19), "  LOADING ** " + name12 + " ** TEST FILE, Question # 12");
  // Past the 45 explorers the name is blank; the rest of the line keeps its place.
  ASSERT_EQ(load_test(f.ctx(), "A:A46.TST"), LoadOutcome::kLoaded);
  // The blank stands as wide as the longest of the 45 names, so the expected width is measured
  // from the table and not written as a number.
  std::size_t width = 0;
  for (int r = 1; r <= 45; ++r) width = std::max(width, f.ctx().table.field(r, kName).size());
  EXPECT_EQ(f.row(19), "  LOADING ** " + std::string(width, ' ') + " ** TEST FILE, Question # 46");
}

TEST(TestLoader, ClearsRows15To22InBlackFirst) {
  TempDir dir;
  // A test without questions leaves no progress line on row 19, so all the cleared rows can be
  // expected to be empty.
  write_bytes(dir / "FREN.TST", "t,0,1");
  ExamsFixture f("", 1, nullptr, drive_a(dir));
  Console& c = f.console();
  // The colours set here differ from black on black, so attribute 0 in the cleared rows can only
  // come from the loader. Rows 14 and 23 are filled as well, to show that the clearing stops at
  // its edges.
  c.set_colors(7, 1);
  for (int r = 14; r <= 23; ++r) {
    c.move_cursor(r, 1);
    c.put_text(std::string(80, 'x'));
  }
  ASSERT_EQ(load_test(f.ctx(), "A:FREN.TST"), LoadOutcome::kLoaded);
  EXPECT_EQ(f.row(14), std::string(80, 'x'));
  for (int r = 15; r <= 22; ++r) {
    EXPECT_EQ(f.row(r), "") << r;
    EXPECT_EQ(c.screen().cell(r, 40).attr, 0) << r;
  }
  EXPECT_EQ(f.row(23), std::string(80, 'x'));
}

// Files that are damaged or do not keep the rules: a format error (with its screen) or a load
// as the line rules give it, never anything else.
TEST(TestLoader, DamagedFiles) {
  std::string binary;
  // As 37 is odd, the products run through all 256 byte values, twice in 512 steps, so the data
  // holds NUL, CR, LF, Ctrl-Z, quotes and backslashes.
  for (int i = 0; i < 512; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  std::string long_line(300, 'L');
  const std::string title300(300, 'T');
  struct Case {
    const char* what;
    std::string bytes;
    LoadOutcome outcome;
  };
  // The replace calls rely on a title of one character and counts of one digit: offset 2 is then
  // the question count and offset 4 the choice count. With the choice count lowered to 3, the
  // fourth choice of question 1 counts towards question 2, and the file still loads. Two counts of
  // 32767 would ask for 1,073,676,289 choices, and a file of so few lines must end as a format
  // error.
  const Case cases[] = {
      {"empty", "", LoadOutcome::kBadFormat},
      {"only a title", "title", LoadOutcome::kBadFormat},
      {"truncated", crlf({"t,2,2", "\\q\\", "a", "b", "\\q2\\", "a"}), LoadOutcome::kBadFormat},
      {"binary", binary, LoadOutcome::kBadFormat},
      {"more questions than lines", simple_test("t", 3).replace(2, 1, "9"),
       LoadOutcome::kBadFormat},
      {"no line ends", "t,1,1\\q\\ right", LoadOutcome::kBadFormat},
      {"Ctrl-Z before the last choice", crlf({"t,1,2", "\\q\\", "a"}) + "\x1a" + "b\r\n",
       LoadOutcome::kBadFormat},
      {"choice count 0", crlf({"t,1,0", "\\q\\", "a"}), LoadOutcome::kBadFormat},
      {"choice count -1", crlf({"t,1,-1", "\\q\\", "a"}), LoadOutcome::kBadFormat},
      {"question count -3", crlf({"t,-3,2", "\\q\\", "a", "b"}), LoadOutcome::kBadFormat},
      {"question count 40000", crlf({"t,40000,2", "\\q\\", "a", "b"}), LoadOutcome::kBadFormat},
      {"choice count 32768", crlf({"t,1,32768", "\\q\\", "a", "b"}), LoadOutcome::kBadFormat},
      {"both counts 32767, few lines", crlf({"t,32767,32767", "\\q\\", "a", "b"}),
       LoadOutcome::kBadFormat},
      {"choice count in words", crlf({"t,1,four", "\\q\\", "a"}), LoadOutcome::kBadFormat},
      {"fewer questions than lines", simple_test("t", 3).replace(2, 1, "2"), LoadOutcome::kLoaded},
      {"choice count shifts the lines", simple_test("t", 2).replace(4, 1, "3"),
       LoadOutcome::kLoaded},
      {"lines over 255 characters", crlf({"t,1,2", "\\q\\", long_line}), LoadOutcome::kLoaded},
      {"lone LF inside a line", crlf({"t,1,2", "\\q\\", "one\ntwo", "three"}),
       LoadOutcome::kLoaded},
      {"no line end on the last line", "t,1,2\r\n\\q\\\r\na\r\nb", LoadOutcome::kLoaded},
      {"Ctrl-Z after the last choice", crlf({"t,1,2", "\\q\\", "a", "b"}) + "\x1a garbage",
       LoadOutcome::kLoaded},
      {"title of 300 characters", "\"" + title300 + "\",1,2\r\n" + crlf({"\\q\\", "a", "b"}),
       LoadOutcome::kLoaded},
      {"unquoted title of 300", title300 + ",1,2\r\n" + crlf({"\\q\\", "a", "b"}),
       LoadOutcome::kLoaded},
  };
  for (const Case& c : cases) {
    const auto r = load_bytes(c.bytes);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    // A refused file leaves nothing half loaded. In the truncated case question 1 was complete
    // before the lines ran out, yet both the question count and the number of questions read must
    // be 0.
    if (c.outcome == LoadOutcome::kBadFormat) {
      EXPECT_TRUE(r.error_seen) << c.what;
      EXPECT_EQ(r.test.question_count, 0) << c.what;
      EXPECT_EQ(r.test.questions_read(), 0) << c.what;
      EXPECT_EQ(screen_row(r.printed, 1),
                "  THE TEST IS APPARENTLY NOT FORMATED PROPERLY.  SEE THE")
          << c.what;
      EXPECT_EQ(screen_row(r.printed, 3), "MAKE CHANGES AS REQUIRED.") << c.what;
    } else {
      EXPECT_FALSE(r.error_seen) << c.what;
      EXPECT_EQ(r.printed, "") << c.what;  // no error screen waited for ENTER
    }
  }
}

TEST(TestLoader, LongLinesAndLoneLineFeedsFollowTheLineRules) {
  const auto long_lines = load_bytes(crlf({"t,1,2", "\\q\\", std::string(300, 'L')}));
  ASSERT_EQ(long_lines.outcome, LoadOutcome::kLoaded);
  // A line of 300 characters is read as two, of 255 and 45, so this single line fills both
  // choices.
  EXPECT_EQ(choices_of(long_lines.test, 1), Lines({std::string(255, 'L'), std::string(45, 'L')}));

  // Every CR before an LF: the LFs alone end lines too. A CR alone keeps the CR rules.
  const auto mixed = load_bytes(crlf({"t,1,2", "\\q\\", "one\ntwo", "three"}));
  ASSERT_EQ(mixed.outcome, LoadOutcome::kLoaded);
  // "one" and "two" are now separate lines and complete the question, so "three" is not read.
  EXPECT_EQ(choices_of(mixed.test, 1), Lines({"one", "two"}));
  const auto lone_lf = load_bytes(crlf({"t,1,2", "\\q\\", "one\ntwo", "three\rfour"}));
  ASSERT_EQ(lone_lf.outcome, LoadOutcome::kLoaded);
  // The rule is chosen for the whole file, not line by line. The CR inside "three\rfour" stands
  // alone and comes later, yet it makes the earlier LF an ordinary character of "one\ntwo". That
  // CR ends its own line, so "three" is the second choice.
  EXPECT_EQ(choices_of(lone_lf.test, 1), Lines({"one\ntwo", "three"}));

  // A title is cut at 255 characters and the rest is dropped, unlike a long line, whose rest
  // becomes the next line.
  const auto title = load_bytes("\"" + std::string(300, 'T') + "\",0,2");
  ASSERT_EQ(title.outcome, LoadOutcome::kLoaded);
  EXPECT_EQ(title.test.title, std::string(255, 'T'));
}

TEST(TestLoader, MissingFileShowsTheTestFileScreen) {
  TempDir dir;
  // Four ways to miss a file end in the same outcome and screen: no such file, a name with nothing
  // before the dot, a drive that was not set up, and a folder that does not exist.
  for (const std::string name : {"A:FREN.TST", "A:.TST", "Q:FREN.TST", "A:\\NOPE\\FREN.TST"}) {
    ExamsFixture f("{SNAP}{ENTER}", 1, nullptr, drive_a(dir));
    f.ctx().loaded_test.question_count = 5;  // an earlier test is discarded
    EXPECT_EQ(load_test(f.ctx(), name), LoadOutcome::kFileMissing) << name;
    EXPECT_TRUE(f.ctx().error_seen) << name;
    EXPECT_EQ(f.ctx().loaded_test.question_count, 0) << name;
    EXPECT_EQ(screen_row(f.printed(), 1), " The test file is NOT on this DISK/DRIVE/PATH.") << name;
    EXPECT_EQ(screen_row(f.printed(), 2), " BE sure the correct one is in place.") << name;
    // No error screen may remain armed once the load has returned.
    EXPECT_EQ(f.ctx().armed_screen, ErrorScreen::kNone) << name;
  }
}

TEST(ConfirmTest, ShowsTitleAndCountsAndTakesYNOrSlash) {
  struct Case {
    std::string keys;
    bool yes;
  };
  // Each script prints the question screen before it answers. In the last two a refused key, x or
  // ESC, brings up the warning, which is printed and left with ENTER before the real answer is
  // taken. A slash counts as no.
  const Case cases[] = {{"{SNAP}Y", true},
                        {"{SNAP}y", true},
                        {"{SNAP}N", false},
                        {"{SNAP}/", false},
                        {"{SNAP}n", false},
                        {"{SNAP}x{SNAP}{ENTER}Y", true},
                        {"{SNAP}{ESC}{SNAP}{ENTER}N", false}};
  for (const Case& c : cases) {
    ExamsFixture f(c.keys);
    // The test is filled in by hand, because confirm_test needs only the title and the counts and
    // no file has to be loaded.
    LoadedTest& t = f.ctx().loaded_test;
    t.title = "ABC";
    t.question_count = 20;
    t.choice_count = 4;
    EXPECT_EQ(confirm_test(f.ctx()), c.yes) << c.keys;
    const auto snaps = screens_of(f.printed());
    ASSERT_FALSE(snaps.empty()) << c.keys;
    const std::string& screens = snaps[0];
    EXPECT_EQ(screen_text(screens, 5, 5, 51), " The number of questions for ( ABC ) are ( 20 ) and")
        << c.keys;
    EXPECT_EQ(screen_text(screens, 6, 2, 46), " the number of choices per question are ( 4 ).")
        << c.keys;
    EXPECT_EQ(screen_text(screens, 7, 2, 27), " The header is ... ( ABC ).") << c.keys;
    // The frame of character 233 (Θ): columns 1 to 75, rows 4 to 8.
    EXPECT_EQ(screen_text(screens, 4, 1, 1), "\xCE\x98") << c.keys;
    // Two opposite corners, row 4 column 1 and row 8 column 75, stand for the whole frame.
    EXPECT_EQ(screen_text(screens, 8, 75, 1), "\xCE\x98") << c.keys;
    EXPECT_EQ(screen_text(screens, 10, 5, 15), "Correct (Y/N)? ") << c.keys;
    if (c.keys.find("{ENTER}") != std::string::npos) {
      // The refused key brought the warning on row 24.
      ASSERT_EQ(snaps.size(), 2u) << c.keys;
      EXPECT_EQ(screen_row(snaps[1], 24),
                "    Type Y or N [or /] only.                                + [ENTER] .")
          << c.keys;
    }
  }
}

}  // namespace
}  // namespace zf::test
