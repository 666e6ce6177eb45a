// zanderfell --check: a test file read as the loader reads it, and what the loader would not
// tell a teacher, one "FILE:LINE: message" line a problem.
#include "tools/check_tool.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "app/app.hpp"
#include "exams/file_names.hpp"
#include "exams/loader.hpp"
#include "exams/on_screen.hpp"
#include "support/exams_support.hpp"

namespace zf::test {
namespace {

// "LINE: message" lines as --check writes them for the file.
std::string report(const std::string& file, const std::vector<std::string>& lines) {
  // An empty list gives an empty string, which is how a sound file is expected to print nothing at
  // all.
  std::string out;
  for (const std::string& line : lines) out += file + ":" + line + "\n";
  return out;
}

struct Case {
  std::string file;
  std::vector<std::string> lines;  // "LINE: message"; none for a sound file
};

// Shared by two tests: one compares the report of each file with these lines, the other reads each
// file beside the loader. A fixture added here must therefore suit both, and its lines must stand
// in the order the tool prints them.
const std::vector<Case>& fixture_cases() {
  static const std::vector<Case> cases = {
      {"CUT_TITLE.TST",
       {"1: the title ends at its first comma; a title holding a comma must be in double quotes",
        "1: the choice count is 2 but the questions of the file have 3 choices each",
        "1: the 10 lines from here on come after the counts and are not read",
        "1: the question count is 0 but the file holds 2 questions"}},
      {"NO_CLOSE.TST", {"2: question 1 has no closing backslash; all its text lines are shown"}},
      {"SIX_LINE.TST", {"7: question 1 has 6 text lines, more than five"}},
      {"CHOICES.TST",
       {"4: choice 2 of question 1 is empty", "5: choice 3 of question 1 holds only blanks",
        "6: choice 4 of question 1 repeats choice 1",
        "10: choice 3 of question 2 repeats choice 1"}},
      {"LONG.TST",
       {"1: the choice count is 2 but the questions of the file have 3 choices each",
        "2: the line has 300 characters; the program reads at most 255 a line and takes it as "
        "2 lines",
        "4: the line from here on comes after question 1 and is not read"}},
      {"TEN.TST",
       {"1: the choice count is 10, above nine: the answer keys hold only the last digit of each "
        "choice number (choice 10 as 0, choice 11 as 1)"}},
      {"NO_CHOICE.TST", {"1: the choice count is 0, below 1; the test does not load"}},
      {"NEGATIVE.TST", {"1: the question count is -3, below 0; the test does not load"}},
      {"TOO_MANY.TST",
       {"1: the question count is 40000, above 32767; the test does not load",
        "1: the choice count is 99999, above 26: the key letters run from A to Z; the test does "
        "not load"}},
      {"EARLY.TST",
       {"1: the question count is 3 but the file holds 2 questions",
        "8: the file ends in question 2 of 3; the test does not load"}},
      {"LEFTOVER.TST",
       {"1: the question count is 1 but the file holds 2 questions",
        "5: the 3 lines from here on come after question 1 and are not read"}},
      {"WRONG_CC.TST",
       {"1: the choice count is 3 but the questions of the file have 4 choices each",
        "10: the 2 lines from here on come after question 2 and are not read"}},
      {"NO_TEXT.TST", {"5: question 2 has no text line (a line beginning with a backslash)"}},
      {"AFTER.TST",
       {"1: text after the closing quote of the title is not read",
        "1: the line goes on after the choice count; the rest is read as the first line of "
        "question 1",
        "1: choice 1 of question 1 is empty",
        "2: text after the closing backslash of question 1 is not shown",
        "2: a text line follows choice 1 of question 1; text lines come before the choices",
        "4: the line from here on comes after question 1 and is not read"}},
      {"AFTER_CL.TST",
       {"3: this text line of question 1 comes after its closing backslash and is not shown"}},
      {"OPEN_Q.TST",
       {"1: the title has no closing quote",
        "2: the question count \"\\Where did John Cabot land in 1497?\\\" is not a whole number; "
        "it is read as 0",
        "3: the choice count \"Newfoundland\" is not a whole number; it is read as 0",
        "3: the choice count is 0, below 1; the test does not load"}},
      // Letters of Latin Extended-A: the file is UTF-8, each letter CP437 lacks named once.
      {"UNMAPPED.TST",
       {"2: \"\xC5\x82\" is not in the PC character set (CP437): the screen and the printer show "
        "\"l\"",
        "3: \"\xC5\x84\" is not in the PC character set (CP437): the screen and the printer show "
        "\"n\""}},
      {"utf8/FREN.TST", {}},
      {"cp437/FREN.TST", {}},
  };
  return cases;
}

// Problems go to standard output and make the status 1; a sound file prints nothing and gives 0.
// Standard error stays empty in both cases, as it is kept for files that cannot be read and for
// wrong uses.
TEST(TestCheck, ReportsEachBrokenFixtureByLine) {
  for (const Case& c : fixture_cases()) {
    const std::string file = (kCheckFixtures / c.file).string();
    const ToolRun r = run_tool({"--check", file});
    EXPECT_EQ(r.out, report(file, c.lines)) << c.file;
    EXPECT_EQ(r.status, c.lines.empty() ? 0 : 1) << c.file;
    EXPECT_EQ(r.err, "") << c.file;
  }
}

// Files that no editor writes by CR LF lines.
TEST(TestCheck, ReportsLineEndsMarksAndEncodings) {
  // A question text that is sound by itself, so that a case reports only what its other bytes
  // bring about.
  const std::string q = "\\Who founded Quebec?\\";
  struct Bytes {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Bytes cases[] = {
      {"empty", "", {"1: the file ends before the title; the test does not load"}},
      {"two items",
       "t,2\r\n",
       {"1: the file ends before the choice count; the test does not load"}},
      // Without a carriage return, line feeds end the lines.
      {"line feeds alone", "t,1,2\n" + q + "\nyes\nno\n", {}},
      // Every CR before an LF: LFs alone end lines too.
      {"line feeds alone among CR LF", "t,1,2\r\n" + q + "\nyes\r\nno\r\n", {}},
      {"line feeds alone and a CR alone",
       "t,1,2\r\n" + q + "\nyes\r\nno\rmaybe\r\n",
       {"2: the line ends in a line feed alone (LF; 1 line does) and the file has a carriage "
        "return (CR) without a line feed after it: in such a file only a CR ends a line",
        "2: text after the closing backslash of question 1 is not shown"}},
      {"UTF-8 with a marked unmapped character",
       "\xEF\xBB\xBFt,1,2\r\n\\Who was Pawe\xC5\x82?\\\r\nyes\r\nno\r\n",
       {"2: \"\xC5\x82\" is not in the PC character set (CP437): the screen and the printer show "
        "\"l\""}},
      {"text after Ctrl-Z",
       "t,1,2\r\n" + q + "\r\nyes\r\nno\r\n\x1a\r\nnotes\r\n",
       {"5: text after the end-of-file mark (Ctrl-Z) is not read"}},
      {"a Ctrl-Z alone", "t,1,2\r\n" + q + "\r\nyes\r\nno\r\n\x1a", {}},
      {"UTF-8 with a Latin-1 byte",
       "t,1,2\r\n\\Who was Ren\xC3\xA9?\\\r\nM\xE9nard\r\nno\r\n",
       {"3: this line is not UTF-8 although the file holds UTF-8 characters, so the whole file is "
        "read as CP437"}},
      {"a byte order mark and a bad byte",
       "\xEF\xBB\xBFt,1,2\r\n" + q + "\r\nM\xE9nard\r\nno\r\n",
       {"3: byte 0xE9 is not UTF-8 and read as \"?\""}},
      {"a count of zero", "t,0,4\r\n", {"1: the question count is 0: the test has no questions"}},
      {"a count with a fraction",
       "t,1.4,2\r\n" + q + "\r\nyes\r\nno\r\n",
       {"1: the question count \"1.4\" is not a whole number; it is read as 1"}},
      {"three lines of items and blanks after",
       "\"Quebec\"\r\n1\r\n2\r\n" + q + "\r\nyes\r\nno\r\n\r\n  \r\n",
       {}},
  };
  for (const Bytes& c : cases) {
    // A new folder for each case, so no case can read the file of another.
    TempDir dir;
    const std::string file = (dir / "T.TST").string();
    write_bytes(file, c.bytes);
    const ToolRun r = run_tool({"--check", file});
    EXPECT_EQ(r.out, report(file, c.lines)) << c.name;
    EXPECT_EQ(r.status, c.lines.empty() ? 0 : 1) << c.name;
  }
}

// Choices the same but for case are repeats wherever their first difference stands; choices
// that differ only after a case difference are not.
TEST(TestCheck, RepeatedChoicesAreFoundWhateverTheirCase) {
  // The accented pair is given in CP437 bytes: 0x84 and 0x8E are codes 132 and 142, one of the
  // pairs the upper case test raises.
  const struct {
    std::string first;
    std::string second;
    bool repeat;
  } cases[] = {
      {"Cartier", "CARTIER", true},
      {"Jacques Cartier", "jacques cartier", true},                 // differs in both 8-byte pieces
      {"Jacques Cartier sailed", "JACQUES CARTIER SAILER", false},  // case first, then a letter
      {"The Saint Lawrence", "The Saint Lawrenca", false},          // the last byte only
      {"Distractor 2 of 9", "Distractor 3 of 9", false},
      {"M\x84rz 1535 und mehr", "M\x8eRZ 1535 UND MEHR", true},  // the PC set's a-umlaut
  };
  for (const auto& c : cases) {
    const std::string bytes = "t,1,2\r\n\\Which?\\\r\n" + c.first + "\r\n" + c.second + "\r\n";
    const auto problems = check_test_file(read_test_text(FileBytes(bytes)));
    // Only the repeat message is looked for, so another problem reported for the same text would
    // not change the result.
    const bool repeat = std::any_of(problems.begin(), problems.end(), [](const TestFileProblem& p) {
      return p.message == "choice 2 of question 1 repeats choice 1";
    });
    EXPECT_EQ(repeat, c.repeat) << c.first << " / " << c.second;
  }
}

// A question's text line problems come before its choices' ones on the same line.
TEST(TestCheck, ProblemsOnOneLineKeepTheirOrder) {
  const auto problems = check_test_file(read_test_text(FileBytes("t,1,2\r\n\r\nb\r\n")));
  std::vector<std::string> lines;
  for (const TestFileProblem& p : problems)
    lines.push_back(std::to_string(p.line) + ": " + p.message);
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "2: question 1 has no text line (a line beginning with a backslash)",
                       "2: choice 1 of question 1 is empty"}));
}

// The files teachers start from must give no report at all, so a new rule in the checker that
// finds fault with one of them fails here.
TEST(TestCheck, TheShippedTestsAreSound) {
  for (int group = 1; group <= 4; ++group) {
    const std::string file = (kData / (std::string(test_name(group)) + ".TST")).string();
    const ToolRun r = run_tool({"--check", file});
    EXPECT_EQ(r.status, 0) << file;
    EXPECT_EQ(r.out, "") << file;
    EXPECT_EQ(r.err, "") << file;
  }
}

TEST(TestCheck, NamesTheFileAsGiven) {
  const std::string file =
      std::filesystem::relative(kCheckFixtures / "NO_CLOSE.TST", std::filesystem::current_path())
          .string();
  // With an absolute path the comparison below would still pass but prove nothing about relative
  // names, so the test stops here.
  ASSERT_NE(file[0], '/');
  const ToolRun r = run_tool({"--check", file});
  EXPECT_EQ(r.out, report(file, {"2: question 1 has no closing backslash; all its text lines "
                                 "are shown"}));
}

// Status 2 keeps a file that could not be read apart from one that was read and has problems,
// which is 1. The folder itself serves as the second case, since it exists but is not a regular
// file.
TEST(TestCheck, AFileThatCannotBeReadIsStatusTwo) {
  TempDir dir;
  const std::pair<std::string, std::string> cases[] = {
      {(dir / "MISSING.TST").string(), "no such file or directory"},
      {dir.str(), "not a regular file (a folder, FIFO, device or socket)"},
  };
  for (const auto& [file, reason] : cases) {
    const ToolRun r = run_tool({"--check", file});
    EXPECT_EQ(r.status, 2) << file;
    EXPECT_EQ(r.out, "") << file;
    EXPECT_EQ(r.err, file + ": cannot read: " + reason + "\n");
  }
}

TEST(TestCheck, WrongUsesAreStatus64WithTheUsage) {
  // The wrong uses are too few or too many file names, an empty value after "=", an unknown export
  // format, and options that may not be combined with a tool, whether they stand before or after
  // it.
  const std::vector<std::vector<std::string>> wrong = {
      {"--check"},
      {"--check", "A.TST", "B.TST"},
      {"--check="},
      {"--check", "A.TST", "--mono"},
      {"--mono", "--check", "A.TST"},
      {"--headless", "--export", "gift", "A.TST"},
      {"--check", "--mono"},
      {"--export", "gift"},
      {"--export", "pdf", "A.TST"},
      {"--export", "gift", "A.TST", "OUT", "MORE"},
      {"--export=aiken"},
  };
  for (const auto& args : wrong) {
    const ToolRun r = run_tool(args);
    EXPECT_EQ(r.status, 64) << args[0] << " " << args.size();
    EXPECT_EQ(r.out, "");
    // Searching backwards from position 0 can match only at the very start, so this checks a
    // prefix.
    EXPECT_EQ(r.err.rfind("zanderfell: ", 0), 0u) << r.err;
    // Both forms of use are expected after each mistake, whichever of the two tools was asked for.
    EXPECT_NE(r.err.find("zanderfell --check FILE.TST\n"), std::string::npos);
    EXPECT_NE(r.err.find("zanderfell --export gift|aiken FILE.TST [OUT]\n"), std::string::npos);
  }
  // The name may also follow an equals sign; only the empty value in the list above is refused.
  EXPECT_EQ(run_tool({"--check=" + (kData / "SPAN.TST").string()}).status, 0);
}

// What the reader takes as questions is what load_test loads; where load_test refuses the file
// the reader gives a reason. Every line read has a line number in the file, in file order.
void expect_reads_as_loaded(const std::filesystem::path& path, const std::string& what) {
  std::string reason;
  // The same file goes through two paths: this reader, which keeps line numbers, and further down
  // the loader of the program. The reader must return a result even for a file the loader refuses,
  // because the report is made from it.
  const auto reading = read_test_file(path.string(), reason);
  ASSERT_TRUE(reading) << what << " " << reason;
  // Holds the highest line seen so far. Equal numbers are allowed, since the title and both counts
  // may share one line, but a number may not go back.
  int line = 1;
  for (const TestFileItem* item :
       {&reading->title, &reading->question_item, &reading->choice_item}) {
    // The items are read in order, so after the first one missing there are no later ones to
    // compare.
    if (!item->read) break;
    EXPECT_GE(item->line, line) << what;
    line = item->line;
  }
  for (const TestLine& read : reading->body) {
    EXPECT_GE(static_cast<int>(read.line), line) << what;
    line = static_cast<int>(read.line);
  }
  EXPECT_LE(line, reading->facts.last_line) << what;

  // The loader takes names with a drive letter, so the folder of the file becomes drive A and only
  // the file name is passed on.
  DriveMap drives;
  drives.map('A', path.parent_path());
  ExamsFixture f("{ENTER}", 1, nullptr, std::move(drives));
  const LoadOutcome outcome = load_test(f.ctx(), "A:" + path.filename().string());
  // A refusal must be for bad format, and the reader must then give at least one reason. Nothing
  // was loaded to compare, so the check ends here; the opposite, no reason for a file that loads,
  // is tested next.
  if (outcome != LoadOutcome::kLoaded) {
    EXPECT_EQ(outcome, LoadOutcome::kBadFormat) << what;
    EXPECT_FALSE(load_stoppers(*reading).empty()) << what;
    return;
  }
  EXPECT_TRUE(load_stoppers(*reading).empty()) << what;
  const LoadedTest& test = f.ctx().loaded_test;
  EXPECT_EQ(reading->title.text, test.title) << what;
  EXPECT_EQ(reading->counts.questions, test.question_count) << what;
  EXPECT_EQ(reading->counts.choices, test.choice_count) << what;
  // An ASSERT and not an EXPECT, because the loop below indexes the questions up to this count and
  // would run past the end of a shorter vector.
  ASSERT_EQ(reading->questions.size(), static_cast<std::size_t>(test.question_count)) << what;
  for (int q = 1; q <= test.question_count; ++q) {
    // Questions are numbered from 1 in the loaded test but from 0 in the vector.
    const TestFileQuestion& read = reading->questions[q - 1];
    std::vector<std::string> text_lines, choices;
    // Text lines and choices stand mixed in file order, and the flag on each line sorts them into
    // two lists. The order within each list is kept, so the comparisons below also check order.
    for (const TestLine& l : reading->lines(read))
      (l.text_line ? text_lines : choices).emplace_back(reading->view(l));
    EXPECT_EQ(text_lines, text_lines_of(test, q)) << what << " " << q;
    EXPECT_EQ(choices, choices_of(test, q)) << what << " " << q;
    std::vector<std::string_view> shown;
    // The lines shown are compared separately from the lines read, as they may differ: a text line
    // after the closing backslash belongs to the question but is not shown.
    shown_text(*reading, read, shown);
    EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.end()), shown_text_lines(f.ctx(), q))
        << what << " " << q;
  }
}

TEST(TestFileReader, ReadsTheFixturesAndShippedTestsAsTheLoaderLoads) {
  // The broken fixtures matter most here: those marked "does not load" take the refusal branch,
  // the others must agree question by question.
  for (const Case& c : fixture_cases()) expect_reads_as_loaded(kCheckFixtures / c.file, c.file);
  for (int group = 1; group <= 4; ++group) {
    const std::string name = std::string(test_name(group)) + ".TST";
    expect_reads_as_loaded(kData / name, name);
  }
}

// Files put together at random from the pieces that matter to the line and item rules.
TEST(TestFileReader, ReadsOddFilesAsTheLoaderLoads) {
  // Each piece touches a rule: line ends in all three forms, the end-of-file mark, quotes and
  // commas for the items, and a lone 0xE9 beside its UTF-8 form. One run of 130 letters fits in a
  // line of 255, but two in a row make 260 and force a split.
  const std::string pieces[] = {"\\",
                                "\"",
                                ",",
                                "\r\n",
                                "\n",
                                "\r",
                                " ",
                                "  ",
                                "\x1a",
                                "Q?",
                                "1",
                                "2",
                                "-",
                                "\xC3\xA9",
                                "\xE9",
                                "\t",
                                std::string(130, 'x'),
                                "yes"};
  // The fixed seed makes a run repeatable, so a failing file can be produced again from its
  // number.
  std::mt19937 random(7);
  TempDir dir;
  for (int i = 0; i < 200; ++i) {
    std::string bytes;
    // Every second file starts with valid counts, 0 to 4 questions and 1 to 5 choices, so that the
    // random pieces reach the question rules. Without this, many files would already be refused at
    // their first line.
    if (i % 2 == 0)
      bytes = "t," + std::to_string(random() % 5) + "," + std::to_string(random() % 5 + 1) + "\r\n";
    const auto count = random() % 40;
    for (unsigned k = 0; k < count; ++k) bytes += pieces[random() % std::size(pieces)];
    write_bytes(dir / "ODD.TST", bytes);
    // All the files have the same name on disk, so the number in the message is what tells which
    // one failed.
    expect_reads_as_loaded(dir / "ODD.TST", "file " + std::to_string(i));
  }
}

// The line numbers count CR LF, CR alone and LF alone as an editor does, also where the items
// share a line, stand on lines of their own or follow blank lines.
TEST(TestFileReader, NumbersLinesAsTheFileHoldsThem) {
  TempDir dir;
  const std::string file = (dir / "T.TST").string();
  write_bytes(file, "\r\n  \r\n\"Title\",\r\n2\r\n  2\r\n\\Q1\\\r\na\rb\r\n\\Q2\\\r\nc\r\nd");
  std::string reason;
  const auto r = read_test_file(file, reason);
  ASSERT_TRUE(r) << reason;
  EXPECT_EQ(r->title.line, 3);
  EXPECT_EQ(r->title.text, "Title");
  EXPECT_EQ(r->question_item.line, 4);
  EXPECT_EQ(r->choice_item.line, 5);
  ASSERT_EQ(r->questions.size(), 2u);
  const auto lines_of = [&](const TestFileQuestion& q) {
    std::vector<int> lines;
    for (const TestLine& l : r->lines(q)) lines.push_back(static_cast<int>(l.line));
    return lines;
  };
  EXPECT_EQ(lines_of(r->questions[0]), (std::vector<int>{6, 7, 8}));
  EXPECT_EQ(r->questions[1].first_line, 9);
  EXPECT_EQ(lines_of(r->questions[1]), (std::vector<int>{9, 10, 11}));
  EXPECT_EQ(r->facts.last_line, 11);
  // The missing line end after "d" does not matter: the last choice still counts, so the question
  // is complete and the file does not end early.
  EXPECT_TRUE(r->questions[1].complete);
  EXPECT_FALSE(r->ends_early);
}

// A test file in UTF-8 with accented names shows the same screens as its CP437 twin.
TEST(TestCheck, AUtf8TestShowsTheScreensOfItsCp437Twin) {
  // Each picture is taken before the answer is typed, so the first three screens show three
  // questions still open.
  const std::string keys =
      into_test("1", "2") + "{SNAP}A{ENTER}{SNAP}B{ENTER}{SNAP}C{ENTER}{ENTER}";
  const auto utf8 = run_headless(keys, {"--drive", "A=" + (kCheckFixtures / "utf8").string()});
  const auto cp437 = run_headless(keys, {"--drive", "A=" + (kCheckFixtures / "cp437").string()});
  // The loop below reads three screens from each run, so fewer must stop the test here.
  ASSERT_GE(utf8.screens.size(), 3u);
  ASSERT_GE(cp437.screens.size(), 3u);
  std::string all;
  for (int i = 0; i < 3; ++i) {
    // Equality alone would also hold if both runs were stuck on the same wrong screen; this makes
    // sure a question is showing.
    EXPECT_EQ(screen_text(utf8.screens[i], 1, 2, 9), "QUESTION:") << i;
    EXPECT_EQ(utf8.screens[i], cp437.screens[i]) << i;
    all += utf8.screens[i];
  }
  // The names are searched for in UTF-8, the form the screens are captured in. One literal is
  // split after its escape because the "d" that follows is a hex digit and would be taken into the
  // escape.
  for (const std::string name : {"\xC3\x89tienne Br\xC3\xBBl\xC3\xA9",
                                 "M\xC3\xA9"
                                 "dard Chouart",
                                 "P\xC3\xA8re Jacques Marquette", "No\xC3\xABl Chabanel"})
    EXPECT_NE(all.find(name), std::string::npos) << name;
}

}  // namespace
}  // namespace zf::test
