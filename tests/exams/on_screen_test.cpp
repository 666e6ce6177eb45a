// The on-screen test: the shuffles, the question screen, the answer prompt, judging, the
// sounds and the pause.
#include "exams/on_screen.hpp"

#include <gtest/gtest.h>

#include <set>

#include "exams/loader.hpp"
#include "support/exams_support.hpp"

namespace zf::test {
namespace {

// The letter shown before the choice text on rows 7 to 24, or 0.
char letter_of(const std::string& screen, const std::string& choice) {
  for (int row = 7; row <= 24; ++row) {
    const std::string line = screen_row(screen, row);
    if (line.size() > 6 && line.substr(6) == choice && line.substr(4, 2) == ") ") return line[3];
  }
  return 0;
}

// The letter of a choice in the two columns of a test of more than eight choices (letters at
// columns 4 and 42), or 0.
char letter_in_columns(const std::string& screen, const std::string& choice) {
  for (int row = 7; row <= 22; ++row) {
    for (const int column : {4, 42}) {
      const std::string cell =
          screen_text(screen, row, column, 3 + static_cast<int>(choice.size()));
      if (cell.substr(1, 2) == ") " && cell.substr(3) == choice) return cell[0];
    }
  }
  return 0;
}

std::vector<std::string> log_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::istringstream in(read_bytes(path));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The sounds after the group screen's three tones.
std::vector<std::string> sounds_after_group_tones(const std::string& path) {
  const auto lines = log_lines(path);
  for (std::size_t i = 0; i + 2 < lines.size(); ++i) {
    if (lines[i] == "tone 500 Hz 5.0 ticks" && lines[i + 1] == "tone 1000 Hz 3.0 ticks" &&
        lines[i + 2] == "tone 800 Hz 5.0 ticks")
      return {lines.begin() + static_cast<long>(i) + 3, lines.end()};
  }
  return {};
}

const std::vector<std::string> kWrongTones = {"tone 200 Hz 5.0 ticks", "tone 150 Hz 4.0 ticks",
                                              "tone 100 Hz 3.0 ticks"};

class ScreenTest : public ::testing::Test {
 protected:
  HeadlessRun run(const std::string& keys, std::vector<std::string> more = {}) {
    auto args = drive_args(tests_, out_);
    args.insert(args.end(), more.begin(), more.end());
    return run_headless(into_test("1") + keys, args);
  }
  void write_test(const std::string& bytes) { write_bytes(tests_ / "FREN.TST", bytes); }
  std::string log_path() const { return (out_ / "sound.log").string(); }

  TempDir tests_;
  TempDir out_;
};

TEST(Shuffles, ChoiceOrderIsAnArrangementOfOneToN) {
  for (const int n : {1, 2, 4, 11, 100}) {
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
      ExamsFixture f("", seed);
      auto& order = f.ctx().loaded_test.choice_order;
      order.assign(n + 3, -7);
      shuffle_choices(f.ctx(), n);
      std::vector<int> sorted(order.begin(), order.begin() + n);
      std::sort(sorted.begin(), sorted.end());
      for (int k = 1; k <= n; ++k) EXPECT_EQ(sorted[k - 1], k) << n;
      // Positions past n are left alone.
      for (int k = n; k < n + 3; ++k) EXPECT_EQ(order[k], -7) << n;
    }
  }
  // A count past the room of choice_order makes room.
  ExamsFixture f;
  shuffle_choices(f.ctx(), 12);
  EXPECT_EQ(f.ctx().loaded_test.choice_order.size(), 12u);
}

TEST(Shuffles, EveryArrangementTurnsUp) {
  ExamsFixture f;
  std::set<std::vector<int>> seen;
  f.ctx().loaded_test.choice_order.assign(3, 0);
  for (int i = 0; i < 200; ++i) {
    shuffle_choices(f.ctx(), 3);
    seen.insert(f.ctx().loaded_test.choice_order);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(Shuffles, QuestionsShowTheNoticeAndFillTheQuestionOrder) {
  ExamsFixture f;
  LoadedTest& t = f.ctx().loaded_test;
  t.title = "Forts";
  t.question_count = 9;
  t.choice_count = 4;
  t.choice_order.assign(9, 0);
  shuffle_questions(f.ctx());
  EXPECT_EQ(f.row(15), std::string(14, ' ') + "Test Randomizing for Forts");
  std::vector<int> sorted = t.question_order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(PraiseTune, OctaveRoundsHalvesToEvenAndLengthStepsBy16) {
  struct Case {
    double octave_draw;
    double length_draw;
    const char* tune;
  };
  const Case cases[] = {
      {0.0, 0.0, "O1L 16B-CDCB-FDB-FDFE-"},    {0.124, 0.24, "O1L 16B-CDCB-FDB-FDFE-"},
      {0.125, 0.25, "O2L 32B-CDCB-FDB-FDFE-"}, {0.375, 0.5, "O2L 48B-CDCB-FDB-FDFE-"},
      {0.376, 0.74, "O3L 48B-CDCB-FDB-FDFE-"}, {0.625, 0.75, "O4L 64B-CDCB-FDB-FDFE-"},
      {0.875, 0.99, "O4L 64B-CDCB-FDB-FDFE-"}, {0.876, 0.3, "O5L 32B-CDCB-FDB-FDFE-"},
      {0.999, 0.0, "O5L 16B-CDCB-FDB-FDFE-"}};
  for (const Case& c : cases)
    EXPECT_EQ(praise_tune(c.octave_draw, c.length_draw), c.tune) << c.octave_draw;
}

TEST_F(ScreenTest, ShowsTheQuestionScreen) {
  write_test(crlf({"Layout,1,4", "\\First line of the text", "\\second line\\ never shown",
                   "right 1", "wrong 1.2", "wrong 1.3", "wrong 1.4"}));
  const auto r = run("{SNAP}");
  ASSERT_FALSE(r.screens.empty());
  const std::string& s = r.screens[0];
  EXPECT_EQ(screen_row(s, 1),
            " QUESTION:  1                 CORRECT:  0                   WRONG:  0");
  EXPECT_EQ(screen_row(s, 2), std::string(76, '_'));
  EXPECT_EQ(screen_row(s, 3), "");
  EXPECT_EQ(screen_row(s, 4), "First line of the text");
  EXPECT_EQ(screen_row(s, 5), "second line");
  EXPECT_EQ(screen_row(s, 6), "");
  std::set<std::string> shown;
  for (int row = 7; row <= 10; ++row) {
    const std::string line = screen_row(s, row);
    EXPECT_EQ(line.substr(0, 5), std::string("   ") + static_cast<char>('A' + row - 7) + ")");
    shown.insert(line.substr(6));
  }
  EXPECT_EQ(shown, (std::set<std::string>{"right 1", "wrong 1.2", "wrong 1.3", "wrong 1.4"}));
  EXPECT_EQ(screen_row(s, 15), "Type your Answer by letter (A-D) or / & ENTER.?");
}

TEST_F(ScreenTest, JudgesMarksAndCountsAnswers) {
  write_test(simple_test("Two", 2));
  const auto first = run("{SNAP}");
  // Which question comes first, and where its right answer stands.
  const std::string q_text = screen_row(first.screens[0], 4);
  const std::string q = q_text.substr(std::string("Question number ").size(), 1);
  const char letter = letter_of(first.screens[0], "right " + q);
  ASSERT_NE(letter, 0);

  for (const bool answer_right : {true, false}) {
    const char given = answer_right ? letter : (letter == 'A' ? 'B' : 'A');
    // Lower case is judged as upper case.
    const auto r = run(std::string(1, static_cast<char>(std::tolower(given))) + "{ENTER}{SNAP}",
                       {"--sound", "log:" + log_path()});
    ASSERT_FALSE(r.screens.empty());
    const std::string& second = r.screens[0];
    // The header of the next question holds the counts before it.
    EXPECT_EQ(screen_row(second, 1), answer_right ? " QUESTION:  2                 CORRECT:  1  "
                                                    "                 WRONG:  0"
                                                  : " QUESTION:  2                 CORRECT:  0  "
                                                    "                 WRONG:  1");
    const auto sounds = sounds_after_group_tones(log_path());
    if (answer_right) {
      // The praise tune: twelve notes of one length (each followed by its short rest).
      std::vector<std::string> notes;
      for (const std::string& line : sounds) {
        if (line.rfind("tone ", 0) == 0) notes.push_back(line);
      }
      ASSERT_EQ(notes.size(), 12u);
      for (const std::string& note : notes)
        EXPECT_EQ(note.substr(note.find(" Hz ")), notes[0].substr(notes[0].find(" Hz ")));
    } else {
      ASSERT_GE(sounds.size(), 3u);
      EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 3), kWrongTones);
    }
  }
}

TEST_F(ScreenTest, ArrowAndCorrectAnswerLine) {
  const std::string choice1 = "The one right answer";
  write_test(crlf({"Arrow,1,4", "\\Which?\\", choice1, "no", "never", "not at all"}));
  const auto look = run("{SNAP}");
  const char letter = letter_of(look.screens[0], choice1);
  ASSERT_NE(letter, 0);
  const int row = letter - 'A' + 7;
  for (const bool mono : {false, true}) {
    std::vector<std::string> more;
    if (mono) more.push_back("--mono");
    const auto r = run("A{ENTER}{SNAP}{ATTRS}", more);
    ASSERT_GE(r.screens.size(), 2u);
    const std::string& s = r.screens[0];
    EXPECT_EQ(screen_text(s, row, 1, 3), "-=>");
    EXPECT_EQ(attribute_at(r.screens[1], row, 1), mono ? 0x70 : 0x40);
    EXPECT_EQ(attribute_at(r.screens[1], row, 4), mono ? 0x07 : 0x17);
    EXPECT_EQ(screen_row(s, 17),
              "The Correct answer is: " + std::string(1, letter) + "] " + choice1);
    // The last question stays above the ENTER prompt.
    EXPECT_EQ(screen_row(s, 24), "                   Press the <ENTER> Key to Continue");
    for (int other = 7; other <= 10; ++other) {
      if (other != row) {
        EXPECT_EQ(screen_text(s, other, 1, 3), "   ") << other;
      }
    }
  }
}

TEST_F(ScreenTest, LongCorrectAnswerRunsOntoTheNextRow) {
  const std::string choice1(60, 'r');
  write_test(crlf({"Long,1,2", "\\Which?\\", choice1, "no"}));
  const auto r = run("A{ENTER}{SNAP}");
  ASSERT_FALSE(r.screens.empty());
  const std::string& s = r.screens[0];
  EXPECT_EQ(screen_text(s, 17, 27, 54), std::string(54, 'r'));
  EXPECT_EQ(screen_row(s, 18), std::string(6, 'r'));
}

TEST_F(ScreenTest, AnswerEntries) {
  write_test(simple_test("One", 1));
  const std::string warning =
      "    Type letters A, B, C or D [or /] only                   + [ENTER] .";
  // Refused entries: the warning, then the prompt again (a "/" ends the test there).
  for (const std::string entry : {"E", "BA", "AC", "", "ABCDE", "1", " "}) {
    const auto r = run(entry + "{ENTER}{SNAP}{ENTER}/{ENTER}{SNAP}");
    ASSERT_GE(r.screens.size(), 2u) << entry;
    EXPECT_EQ(screen_row(r.screens[0], 24), warning) << entry;
    EXPECT_EQ(screen_row(r.screens[0], 1).substr(0, 13), " QUESTION:  1") << entry;
    EXPECT_EQ(screen_text(r.screens[1], 4, 15, 15), "MAIN QUIZ MENU:") << entry;
  }
  // "/" anywhere in an accepted entry ends the test at once: no judging, no sound.
  for (const std::string entry : {"/", "D/", "CD/"}) {
    const auto r = run(entry + "{ENTER}{SNAP}", {"--sound", "log:" + log_path()});
    ASSERT_FALSE(r.screens.empty()) << entry;
    EXPECT_EQ(screen_text(r.screens[0], 4, 15, 15), "MAIN QUIZ MENU:") << entry;
    EXPECT_TRUE(sounds_after_group_tones(log_path()).empty()) << entry;
  }
  // Accepted runs of "ABCD" are judged by their first letter.
  const auto look = run("{SNAP}");
  const char letter = letter_of(look.screens[0], "right 1");
  for (const std::string entry : {"AB", "BC", "CD", "ab", "c", "ABCD"}) {
    const auto r = run(entry + "{ENTER}{SNAP}", {"--sound", "log:" + log_path()});
    const bool right = std::toupper(static_cast<unsigned char>(entry[0])) == letter;
    const auto sounds = sounds_after_group_tones(log_path());
    ASSERT_GE(sounds.size(), 3u) << entry;
    EXPECT_EQ(std::vector<std::string>(sounds.begin(), sounds.begin() + 3) == kWrongTones, !right)
        << entry;
  }
}

TEST_F(ScreenTest, MusicOffSilencesPraiseButNotTheWrongTones) {
  write_test(simple_test("One", 1));
  const auto look = run("{SNAP}");
  const char letter = letter_of(look.screens[0], "right 1");
  const char wrong = letter == 'A' ? 'B' : 'A';
  // F10 at the main menu, TAB on MUSIC, ESC, ENTER.
  const std::string music_off = kPastTitle + "{F10}{TAB}{ESC}{ENTER}";
  auto args = drive_args(tests_, out_);
  args.push_back("--sound");
  args.push_back("log:" + log_path());
  const std::string rest =
      "T1"
      "2{ENTER}{ENTER}{ENTER}";
  run_headless(music_off + rest + std::string(1, letter) + "{ENTER}{SNAP}", args);
  EXPECT_TRUE(sounds_after_group_tones(log_path()).empty());
  run_headless(music_off + rest + std::string(1, wrong) + "{ENTER}{SNAP}", args);
  EXPECT_EQ(sounds_after_group_tones(log_path()), kWrongTones);
}

// The answer prompt takes the letters of the test's own choices: E and F for six, and a right
// answer there counts; with three choices the prompt says "(A-C)" and D is refused.
TEST_F(ScreenTest, AnswersTakeTheLettersOfTheTestsChoices) {
  write_test(simple_test("Six", 1, 6));
  bool exercised = false;
  for (int seed = 1; seed <= 30 && !exercised; ++seed) {
    const std::vector<std::string> seed_args = {"--seed", std::to_string(seed)};
    const auto look = run("{SNAP}", seed_args);
    const char letter = letter_of(look.screens[0], "right 1");
    ASSERT_NE(letter, 0) << seed;
    EXPECT_EQ(screen_text(look.screens[0], 12, 4, 3), "F) ") << seed;
    EXPECT_EQ(screen_row(look.screens[0], 15), "Type your Answer by letter (A-F) or / & ENTER.?");
    if (letter < 'E') continue;
    exercised = true;
    const auto r = run(std::string(1, letter) + "{ENTER}{SNAP}", seed_args);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(screen_text(r.screens[0], letter - 'A' + 7, 1, 3), "-=>");
    EXPECT_EQ(screen_row(r.screens[0], 1),
              " QUESTION:  1                 CORRECT:  1                   WRONG:  0");
    EXPECT_EQ(screen_row(r.screens[0], 22), "Result: 1 right, 0 wrong, 100%");
  }
  EXPECT_TRUE(exercised);

  write_test(simple_test("Three", 1, 3));
  const auto three = run("{SNAP}D{ENTER}{SNAP}{ENTER}G{ENTER}{SNAP}");
  ASSERT_GE(three.screens.size(), 3u);
  EXPECT_EQ(screen_row(three.screens[0], 15), "Type your Answer by letter (A-C) or / & ENTER.?");
  for (int i : {1, 2}) {
    EXPECT_EQ(screen_row(three.screens[i], 24),
              "    Type letters A, B or C [or /] only                      + [ENTER] .")
        << i;
    EXPECT_EQ(screen_row(three.screens[i], 1).substr(0, 13), " QUESTION:  1") << i;
  }
}

// The warning names the letters a test takes, from one choice to twenty-six.
TEST_F(ScreenTest, TheWarningNamesTheTestsLetters) {
  const struct {
    int choices;
    std::string warning;
  } cases[] = {
      {1, "Type the letter A [or /] only"},         {2, "Type letters A or B [or /] only"},
      {4, "Type letters A, B, C or D [or /] only"}, {5, "Type letters A to E [or /] only"},
      {26, "Type letters A to Z [or /] only"},
  };
  for (const auto& c : cases) {
    write_test(simple_test("Some", 1, c.choices));
    const auto r = run("9{ENTER}{SNAP}");
    ASSERT_FALSE(r.screens.empty()) << c.choices;
    std::string row = "    " + c.warning;
    row.resize(60, ' ');
    EXPECT_EQ(screen_row(r.screens[0], 24), row + "+ [ENTER] .") << c.choices;
  }
}

// With more than eight choices they stand in two columns, and the prompt and the correct
// answer below them; the digit "1" also stands for choice 11, yet the arrow and the letter
// follow choice 1 itself.
TEST_F(ScreenTest, ElevenChoicesMarkChoiceOneNotChoiceEleven) {
  std::string bytes = "Twelve,1,12\r\n\\Pick\\\r\nright 1\r\n";
  for (int c = 2; c <= 12; ++c) bytes += "wrong " + std::to_string(c) + "\r\n";
  write_test(bytes);
  bool eleven_first = false;
  for (int seed = 1; seed <= 12; ++seed) {
    const auto r = run("{SNAP}A{ENTER}{SNAP}", {"--seed", std::to_string(seed)});
    ASSERT_GE(r.screens.size(), 2u);
    // Six rows a column: A to F from row 7 at column 4, G to L at column 42.
    for (int c = 1; c <= 12; ++c) {
      const std::string choice = c == 1 ? "right 1" : "wrong " + std::to_string(c);
      EXPECT_NE(letter_in_columns(r.screens[0], choice), 0) << seed << " " << choice;
    }
    EXPECT_EQ(screen_row(r.screens[0], 15), "Type your Answer by letter (A-L) or / & ENTER.?");
    const std::string& s = r.screens[1];
    const std::string answer_line = screen_text(s, 17, 1, 26);
    ASSERT_EQ(answer_line.substr(0, 23), "The Correct answer is: ") << seed;
    const char letter = answer_line[23];
    EXPECT_EQ(letter_in_columns(s, "right 1"), letter) << seed;
    const int position = letter - 'A' + 1;
    const int row = 7 + (position - 1) % 6;
    const int column = position <= 6 ? 1 : 39;
    EXPECT_EQ(screen_text(s, row, column, 3), "-=>") << seed;
    const char eleven = letter_in_columns(s, "wrong 11");
    eleven_first = eleven_first || (eleven != 0 && eleven < letter);
  }
  EXPECT_TRUE(eleven_first);
}

// Twenty choices: all twenty on the screen in two columns of ten, the prompt on row 17, and T
// (the twentieth letter) taken and judged.
TEST_F(ScreenTest, TwentyChoicesAllShowAndTIsTaken) {
  std::string bytes = "Twenty,1,20\r\n\\Pick one\\\r\nright 1\r\n";
  for (int c = 2; c <= 20; ++c) bytes += "wrong " + std::to_string(c) + "\r\n";
  write_test(bytes);
  bool at_t = false;
  for (int seed = 1; seed <= 80 && !at_t; ++seed) {
    const std::vector<std::string> seed_args = {"--seed", std::to_string(seed)};
    const auto look = run("{SNAP}", seed_args);
    ASSERT_FALSE(look.screens.empty());
    for (int c = 1; c <= 20; ++c) {
      const std::string choice = c == 1 ? "right 1" : "wrong " + std::to_string(c);
      EXPECT_NE(letter_in_columns(look.screens[0], choice), 0) << seed << " " << choice;
    }
    EXPECT_EQ(screen_text(look.screens[0], 16, 42, 3), "T) ");
    EXPECT_EQ(screen_row(look.screens[0], 17), "Type your Answer by letter (A-T) or / & ENTER.?");
    at_t = letter_in_columns(look.screens[0], "right 1") == 'T';
    if (!at_t) continue;
    const auto r = run("T{ENTER}{SNAP}", seed_args);
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(screen_text(r.screens[0], 16, 39, 3), "-=>");
    EXPECT_EQ(screen_text(r.screens[0], 18, 1, 25), "The Correct answer is: T]");
    EXPECT_EQ(screen_row(r.screens[0], 22), "Result: 1 right, 0 wrong, 100%");
  }
  EXPECT_TRUE(at_t);
}

TEST_F(ScreenTest, ManyChoicesAndTextLinesStayOnTheScreen) {
  std::string bytes = "Crowded,1,26\r\n";
  for (int t = 1; t <= 8; ++t) bytes += "\\text line " + std::to_string(t) + "\r\n";
  bytes += "\\end\\\r\nright 1\r\n";
  for (int c = 2; c <= 26; ++c) bytes += "wrong " + std::to_string(c) + "\r\n";
  write_test(bytes);
  const auto r = run("{SNAP}A{ENTER}{SNAP}");
  ASSERT_GE(r.screens.size(), 2u);
  // Eight text lines and the closing one from row 4; choices written over them from row 7, in
  // two columns of thirteen: M at row 19, Z beside it.
  EXPECT_EQ(screen_row(r.screens[0], 4), "text line 1");
  EXPECT_EQ(screen_row(r.screens[0], 6), "text line 3");
  EXPECT_EQ(screen_text(r.screens[0], 19, 4, 3), "M) ");
  EXPECT_EQ(screen_text(r.screens[0], 19, 42, 3), "Z) ");
  EXPECT_EQ(screen_row(r.screens[0], 20), "Type your Answer by letter (A-Z) or / & ENTER.?");
  EXPECT_EQ(screen_row(r.screens[0], 1).substr(0, 13), " QUESTION:  1");
  EXPECT_EQ(screen_text(r.screens[1], 21, 1, 23), "The Correct answer is: ");
  EXPECT_EQ(r.screens[1].find("Error"), std::string::npos);
}

// After the last answer, row 1 is drawn again with the final counts and row 22 holds the
// result; the rest of the last question's screen stays as it was.
TEST_F(ScreenTest, TheLastScreenCountsTheLastAnswer) {
  write_test(simple_test("Three", 3, 2));
  for (const std::string answers : {"AAB", "BBA", "AAA"}) {
    std::string keys;
    for (const char a : answers) keys += std::string(1, a) + "{ENTER}{SNAP}";
    const auto r = run(keys + "{ENTER}{SNAP}", {"--seed", "7"});
    ASSERT_GE(r.screens.size(), 4u) << answers;
    // The counts before the last question, and the last answer judged as its correct-answer
    // line says.
    const std::string before = screen_row(r.screens[1], 1);
    ASSERT_EQ(before.substr(0, 13), " QUESTION:  3") << answers;
    int right = std::stoi(before.substr(39, 2));
    const std::string line = screen_text(r.screens[2], 17, 1, 24);
    ASSERT_EQ(line.substr(0, 23), "The Correct answer is: ") << answers;
    if (line[23] == answers[2]) ++right;
    const int wrong = 3 - right;
    const std::string& last = r.screens[2];
    EXPECT_EQ(screen_row(last, 1),
              " QUESTION:  3                 CORRECT:  " + std::to_string(right) +
                  "                   WRONG:  " + std::to_string(wrong))
        << answers;
    EXPECT_EQ(screen_row(last, 2), std::string(76, '_'));
    EXPECT_EQ(screen_row(last, 4).substr(0, 16), "Question number ");
    EXPECT_EQ(screen_text(last, 15, 1, 49),
              "Type your Answer by letter (A-B) or / & ENTER.? " + std::string(1, answers.back()));
    const std::string percent = std::to_string((100 * right + 1) / 3);
    EXPECT_EQ(screen_row(last, 22), "Result: " + std::to_string(right) + " right, " +
                                        std::to_string(wrong) + " wrong, " + percent + "%")
        << answers;
    EXPECT_EQ(screen_row(last, 24), "                   Press the <ENTER> Key to Continue");
    EXPECT_EQ(screen_text(r.screens[3], 4, 15, 15), "MAIN QUIZ MENU:");
  }
  EXPECT_EQ(result_line(7, 3), "Result: 7 right, 3 wrong, 70%");
  EXPECT_EQ(result_line(2, 1), "Result: 2 right, 1 wrong, 67%");
  EXPECT_EQ(result_line(0, 4), "Result: 0 right, 4 wrong, 0%");
}

// A hundred text lines without a closing backslash, or one long line, stop at row 14: the
// header stays on row 1 and the answer prompt on row 15.
TEST_F(ScreenTest, TheQuestionTextStopsAtRowFourteen) {
  std::string many = "Wordy,1,4\r\n";
  for (int t = 1; t <= 100; ++t) many += "\\text line " + std::to_string(t) + "\r\n";
  many += "right\r\nwrong 2\r\nwrong 3\r\nwrong 4\r\n";
  std::string wide = "Wordy,1,4\r\n";
  for (int t = 1; t <= 5; ++t) wide += "\\" + std::string(250, static_cast<char>('a' + t)) + "\r\n";
  wide += "right\r\nwrong 2\r\nwrong 3\r\nwrong 4\r\n";
  for (const std::string& bytes : {many, wide}) {
    write_test(bytes);
    const auto r = run("{SNAP}");
    ASSERT_GE(r.screens.size(), 1u);
    const std::string& s = r.screens[0];
    EXPECT_EQ(screen_row(s, 1).substr(0, 13), " QUESTION:  1");
    EXPECT_EQ(screen_row(s, 2), std::string(76, '_'));
    EXPECT_NE(screen_row(s, 14), "");
    EXPECT_EQ(screen_row(s, 15).substr(0, 26), "Type your Answer by letter");
    EXPECT_EQ(screen_row(s, 16), "");
  }
}

// The key letters run from A to Z: a test of more choices is not a test the program gives.
TEST_F(ScreenTest, MoreThanTwentySixChoicesIsTheTestFormatScreen) {
  std::string bytes = "Crowded,1,27\r\n\\Which?\\\r\n";
  for (int c = 1; c <= 27; ++c) bytes += "choice " + std::to_string(c) + "\r\n";
  write_test(bytes);
  const auto r = run("{SNAP}");
  ASSERT_GE(r.screens.size(), 1u);
  EXPECT_EQ(screen_row(r.screens[0], 1),
            "  THE TEST IS APPARENTLY NOT FORMATED PROPERLY.  SEE THE");
}

TEST_F(ScreenTest, NoQuestionsShowsOnlyTheNoticeAndThePause) {
  write_test("Nothing to ask,0,4\r\n");
  const auto r = run("{SNAP}{ENTER}{SNAP}");
  ASSERT_GE(r.screens.size(), 2u);
  EXPECT_EQ(screen_row(r.screens[0], 15),
            std::string(14, ' ') + "Test Randomizing for Nothing to ask");
  EXPECT_EQ(screen_row(r.screens[0], 24), "                   Press the <ENTER> Key to Continue");
  EXPECT_EQ(screen_text(r.screens[1], 4, 15, 15), "MAIN QUIZ MENU:");
}

TEST(ScreenTestDirect, PausesThreeSecondsAfterEachAnswer) {
  TempDir dir;
  write_bytes(dir / "FREN.TST", simple_test("Timed", 2));
  ExamsFixture f("E{ENTER}{ENTER}A{ENTER}B{ENTER}{ENTER}", 3, nullptr, drive_a(dir));
  ASSERT_EQ(load_test(f.ctx(), "A:FREN.TST"), LoadOutcome::kLoaded);
  f.ctx().music_on = false;
  const double start = f.console().clock().now();
  run_screen_test(f.ctx());
  // Two answers, three seconds each; the refused "E" costs no pause.
  EXPECT_NEAR(f.console().clock().now() - start, 6.0, 1e-9);
}

}  // namespace
}  // namespace zf::test
