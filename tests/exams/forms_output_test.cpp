// Randomized forms and answer keys on the printer and in exam files, the test in file order,
// the questions at the start of a run, page breaks, and every way a run can fail or be left.
#include "exams/forms_output.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <regex>
#include <set>

#include "support/exams_support.hpp"

namespace zf::test {
namespace {

// A {SNAP} before every key of the script, so every screen that waits is printed.
std::string snap_each(const std::string& keys) {
  std::string out;
  for (std::size_t i = 0; i < keys.size();) {
    std::size_t n = 1;
    if (keys[i] == '{') n = keys.find('}', i) - i + 1;
    out += "{SNAP}" + keys.substr(i, n);
    i += n;
  }
  return out;
}

bool any_screen_shows(const HeadlessRun& run, const std::string& text) {
  return run.output.find(text) != std::string::npos;
}

struct Question {
  int position = 0;
  std::string text;
  std::vector<std::string> choices;  // as printed, a) first
};

// The questions of a form (exam file or printed), in printed order.
std::vector<Question> questions_of(const std::vector<std::string>& lines) {
  static const std::regex number(R"(^ {0,2}(\d{1,3})[:.] +(.*)$)");
  static const std::regex choice(R"(^    ([a-z])\) (.*)$)");
  std::vector<Question> out;
  std::smatch m;
  for (const std::string& line : lines) {
    if (std::regex_match(line, m, number)) {
      out.push_back({std::stoi(m[1]), m[2], {}});
    } else if (!out.empty() && std::regex_match(line, m, choice)) {
      EXPECT_EQ(m[1].str()[0], static_cast<char>('a' + out.back().choices.size())) << line;
      out.back().choices.push_back(m[2]);
    }
  }
  return out;
}

// The key line a form of simple_test() must have for a question: its position, the letter of
// "right k" and the last digit of each shown choice's number in the file.
std::string expected_key_line(const Question& q) {
  const std::string k = q.text.substr(std::string("Question number ").size(),
                                      q.text.find('?') - std::string("Question number ").size());
  std::string digits;
  char letter = '?';
  for (std::size_t i = 0; i < q.choices.size(); ++i) {
    const std::string& c = q.choices[i];
    if (c == "right " + k) {
      digits += '1';
      letter = static_cast<char>('A' + i);
    } else {
      const int number = std::stoi(c.substr(c.find('.') + 1));
      digits += static_cast<char>('0' + number % 10);
    }
  }
  std::string line(1, ' ');
  line += std::to_string(q.position) + " " + letter + " " + digits;
  return line;
}

class TestOutput : public ::testing::Test {
 protected:
  void write_test(const std::string& bytes) { write_bytes(tests_ / "FREN.TST", bytes); }
  HeadlessRun run(const std::string& choice, const std::string& keys,
                  std::vector<std::string> more = {}) {
    auto args = drive_args(tests_, out_, printer_path());
    args.insert(args.end(), more.begin(), more.end());
    return run_headless(into_test(choice) + keys, args);
  }
  std::string printer_path() const { return (printer_dir_ / "printer.out").string(); }
  std::string printed() const { return read_bytes(printer_dir_ / "printer.out"); }
  std::vector<std::string> exam_lines(const std::string& name) const {
    return split_crlf(read_bytes(out_ / name));
  }

  TempDir tests_;
  TempDir out_;
  TempDir printer_dir_;
};

TEST_F(TestOutput, ThreeFormsOnDriveB) {
  write_test(simple_test("title", 4));
  const auto r = run("3", snap_each("Y3{ENTER}N{ENTER}{ENTER}"));
  EXPECT_EQ(out_.names(),
            (std::vector<std::string>{"FREN_A.EXM", "FREN_B.EXM", "FREN_C.EXM", "FREN_KEY.CSV"}));
  std::set<std::vector<std::string>> forms;
  for (const char v : {'A', 'B', 'C'}) {
    const std::string name = std::string("FREN_") + v + ".EXM";
    const std::string bytes = read_bytes(out_ / name);
    EXPECT_EQ(bytes.find('\xff'), std::string::npos);
    EXPECT_EQ(bytes.find('\f'), std::string::npos);
    const auto lines = split_crlf(bytes);
    ASSERT_GE(lines.size(), 4u) << name;
    EXPECT_EQ(lines[0], "") << name;
    EXPECT_EQ(lines[1], std::string("title Form ") + v + std::string(43, ' ') + "Page  1") << name;
    EXPECT_EQ(lines[1].find("Page"), 55u) << name;  // column 56
    EXPECT_EQ(lines[2], "") << name;
    EXPECT_EQ(lines[3], "") << name;
    const auto questions = questions_of(lines);
    ASSERT_EQ(questions.size(), 4u) << name;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(questions[i].position, i + 1) << name;
    // Four lines of header, then six per question; nothing after the last empty line.
    EXPECT_EQ(lines.size(), 4u + 4 * 6) << name;
    forms.insert(lines);
  }
  EXPECT_EQ(forms.size(), 3u);  // each form in its own order
  // The steps of the run, in order, on their rows.
  EXPECT_TRUE(any_screen_shows(r, "    How many versions do you wish (26 max.) [1] ...? 3"));
  EXPECT_TRUE(any_screen_shows(r, "              Do you wish the answer key (Y/N) [N] N"));
  EXPECT_TRUE(any_screen_shows(r, "         Enter drive on which you wish the test printed [B]"));
  EXPECT_TRUE(any_screen_shows(r, "\nYour exam(s) has been printed.\n"));
  EXPECT_TRUE(screen_text(r.last(), 4, 15, 15) == "MAIN QUIZ MENU:");
}

TEST_F(TestOutput, OneTextLineQuestionOnPrinterAndInTheFile) {
  write_test(simple_test("Columns", 1));
  run("3", "Y{ENTER}N{ENTER}{ENTER}");
  const auto file = exam_lines("FREN_A.EXM");
  ASSERT_GE(file.size(), 6u);
  EXPECT_EQ(file[4], "  1: Question number 1?");
  EXPECT_EQ(file[5].substr(0, 6), "    a)");
  run("4", "Y{ENTER}");
  const auto paper = split_crlf(printed());
  ASSERT_GE(paper.size(), 7u);
  EXPECT_EQ(paper[5], "  1.  Question number 1?");
}

TEST_F(TestOutput, LongerQuestionsStartFurtherLinesAtColumnThreeOrFour) {
  write_test(crlf({"Lines,1,2", "\\First part", "  \\second part", "\\last part\\ not shown",
                   "\\never shown", "right 1", "wrong 1.2"}));
  run("3", "Y{ENTER}N{ENTER}{ENTER}");
  const auto file = exam_lines("FREN_A.EXM");
  ASSERT_GE(file.size(), 10u);
  EXPECT_EQ(file[4], "  1: First part");
  EXPECT_EQ(file[5], "  second part  ");  // trailing blanks as stored
  EXPECT_EQ(file[6], "  last part");
  run("4", "Y{ENTER}");
  const auto paper = split_crlf(printed());
  ASSERT_EQ(paper.size(), 11u);
  EXPECT_EQ(paper[5], "  1. First part");
  EXPECT_EQ(paper[6], "  second part  ");
  EXPECT_EQ(paper[7], "   last part");
  EXPECT_EQ(paper[8], "    a) right 1");
  EXPECT_EQ(paper[9], "    b) wrong 1.2");
  EXPECT_EQ(paper[10], "");
}

TEST_F(TestOutput, KeyLinesNameWhereTheRightAnswerStands) {
  write_test(simple_test("Keyed", 12));
  run("3", "Y2{ENTER}Y{ENTER}{ENTER}");
  for (const char* name : {"FREN_A.EXM", "FREN_B.EXM"}) {
    const auto lines = exam_lines(name);
    const auto questions = questions_of(lines);
    ASSERT_EQ(questions.size(), 12u);
    // The key block: two empty lines, the form title, one empty line, a line per question,
    // and nothing after it.
    const std::string title = std::string("Keyed Form ") + name[5];
    ASSERT_EQ(lines.size(), 4u + 12 * 6 + 4 + 12) << name;
    const std::size_t key_at = 4 + 12 * 6;
    EXPECT_EQ(lines[key_at], "");
    EXPECT_EQ(lines[key_at + 1], "");
    EXPECT_EQ(lines[key_at + 2], title);
    EXPECT_EQ(lines[key_at + 3], "");
    for (int i = 0; i < 12; ++i)
      EXPECT_EQ(lines[key_at + 4 + i], expected_key_line(questions[i])) << name << " " << i;
  }
}

// With eleven or more choices the order digits cannot tell choice 1 from choice 11; the key
// letter follows the position of choice 1.
TEST_F(TestOutput, KeyLetterFollowsChoiceOneWithElevenChoices) {
  write_test(simple_test("Many", 8, 12));
  run("3", "Y{ENTER}Y{ENTER}{ENTER}");
  const auto lines = exam_lines("FREN_A.EXM");
  const auto questions = questions_of(lines);
  ASSERT_EQ(questions.size(), 8u);
  const std::size_t key_at = 4 + 8 * 14 + 4;
  ASSERT_EQ(lines.size(), key_at + 8);
  bool eleven_first = false;
  for (int i = 0; i < 8; ++i) {
    const std::string& key = lines[key_at + i];
    const Question& q = questions[i];
    const std::string k = q.text.substr(16, q.text.find('?') - 16);
    std::size_t right = 0;
    std::size_t eleven = 0;
    for (std::size_t c = 0; c < q.choices.size(); ++c) {
      if (q.choices[c] == "right " + k) right = c;
      if (q.choices[c] == "wrong " + k + ".11") eleven = c;
    }
    eleven_first = eleven_first || eleven < right;
    EXPECT_EQ(key, expected_key_line(q)) << i;
    // Choices 1 and 11 both read "1" in the order digits.
    EXPECT_EQ(key[key.size() - 12 + right], '1');
    EXPECT_EQ(key[key.size() - 12 + eleven], '1');
  }
  EXPECT_TRUE(eleven_first);
}

TEST_F(TestOutput, VersionCountEntries) {
  write_test(simple_test("Count", 1));
  struct Case {
    std::string entries;
    std::size_t files;
  };
  const Case cases[] = {
      {"{ENTER}", 1},          {" {ENTER}", 1},           {"2{ENTER}", 2},
      {"0{ENTER}2{ENTER}", 2}, {"x{ENTER}3{ENTER}", 3},   {"-3{ENTER}1{ENTER}", 1},
      {"2.6{ENTER}", 3},       {"9x{ENTER}", 9},          {"30{ENTER}Y", 26},
      {"26{ENTER}n", 26},      {"11{ENTER}N2{ENTER}", 2}, {"12{ENTER}{ENTER}", 12},
  };
  for (const Case& c : cases) {
    TempDir out;
    auto args = drive_args(tests_, out, printer_path());
    const auto r = run_headless(into_test("3") + "Y" + c.entries + "N{ENTER}{ENTER}", args);
    EXPECT_EQ(out.names().size(), c.files + 1) << c.entries;  // the forms and their key manifest
    EXPECT_TRUE(screen_text(r.last(), 4, 15, 15) == "MAIN QUIZ MENU:") << c.entries;
  }
  // Refused entries ask again without a warning.
  const auto again = run("3", "Y0{ENTER}{SNAP}");
  EXPECT_EQ(screen_text(again.screens[0], 12, 5, 50),
            "How many versions do you wish (26 max.) [1] ...? 0");
  EXPECT_EQ(screen_row(again.screens[0], 24).find("+ [ENTER] ."), std::string::npos);
  // Over ten asks with the warning.
  const auto warned = run("3", "Y30{ENTER}{SNAP}");
  EXPECT_EQ(screen_row(warned.screens[0], 24),
            "    Do you really want more then 10? [Y/N]                  + [ENTER] .");
}

TEST_F(TestOutput, EveryWayOutClosesAllFiles) {
  write_test(simple_test("Leave", 2));
  const std::string ways[] = {"/{ENTER}",      "12{ENTER}/", "12{ENTER}{ESC}", "1{ENTER}/",
                              "1{ENTER}{ESC}", "1{ENTER}N/", "1{ENTER}N{ESC}"};
  for (const std::string& keys : ways) {
    const auto r = run("3", "Y" + keys + "{SNAP}");
    ASSERT_FALSE(r.screens.empty()) << keys;
    EXPECT_TRUE(screen_text(r.screens[0], 4, 15, 15) == "MAIN QUIZ MENU:") << keys;
    EXPECT_EQ(out_.names(), std::vector<std::string>{}) << keys;
  }
  for (const std::string keys : {"/{ENTER}", "1{ENTER}/", "3{ENTER}{ESC}"}) {
    const auto r = run("2", "Y" + keys + "{SNAP}");
    EXPECT_TRUE(screen_text(r.screens[0], 4, 15, 15) == "MAIN QUIZ MENU:") << keys;
    EXPECT_FALSE(std::filesystem::exists(printer_path())) << keys;
  }
}

// The disk check line stays on the screen when the drive question is left with "/".
TEST(TestOutputDirect, DriveQuestionShowsTheCheckLine) {
  ExamsFixture f("1{ENTER}N/");
  f.ctx().test_mode.test_choice = 3;
  f.ctx().test_mode.test_group = 2;
  run_test_output(f.ctx());
  EXPECT_EQ(f.row(5), "              Do you wish the answer key (Y/N) [N] N");
  EXPECT_EQ(f.row(7), "         Enter drive on which you wish the test printed [B] /");
  EXPECT_EQ(f.row(9), "         Check ... Disk in place in /: ?");
}

TEST_F(TestOutput, PrinterRunInFileOrder) {
  write_test(simple_test("Plain", 2));
  const auto r = run("4", snap_each("Y{ENTER}"));
  // No version or key question, straight to the printer check.
  EXPECT_FALSE(any_screen_shows(r, "How many versions"));
  EXPECT_FALSE(any_screen_shows(r, "answer key"));
  EXPECT_TRUE(any_screen_shows(
      r, "         Check Printer: (On?  Top of Page?). Press [ENTER] when ready."));
  EXPECT_FALSE(any_screen_shows(r, "Your exam(s) has been printed."));
  const std::string expected =
      "\xff\r\n" +
      crlf({"", "Plain" + std::string(50, ' ') + "Page  1", "", "", "  1.  Question number 1?",
            "    a) right 1", "    b) wrong 1.2", "    c) wrong 1.3", "    d) wrong 1.4", "",
            "  2.  Question number 2?", "    a) right 2", "    b) wrong 2.2", "    c) wrong 2.3",
            "    d) wrong 2.4", ""});
  EXPECT_EQ(printed(), expected);
}

TEST_F(TestOutput, ElevenQuestionsBreakThePageBeforeQuestionNine) {
  write_test(simple_test("Paged", 11));
  run("4", "Y{ENTER}");
  const auto lines = split_crlf(printed());
  // 255 line, header, eight questions of six lines, the form feed, the new header.
  ASSERT_GE(lines.size(), 5u + 8 * 6 + 5);
  const std::size_t ff = 5 + 8 * 6;
  EXPECT_EQ(lines[ff - 6], "  8.  Question number 8?");
  EXPECT_EQ(lines[ff], "\f");
  EXPECT_EQ(lines[ff + 1], "");
  EXPECT_EQ(lines[ff + 2], "Paged" + std::string(50, ' ') + "Page  2");
  EXPECT_EQ(lines[ff + 3], "");
  EXPECT_EQ(lines[ff + 4], "");
  EXPECT_EQ(lines[ff + 5], "  9.  Question number 9?");
  // The last question ends the run: no further page, no form feed for choice 4.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "\f"), 1);
  EXPECT_EQ(lines.back(), "");
  EXPECT_EQ(lines.size(), ff + 5 + 3 * 6);
}

TEST_F(TestOutput, RandomizedPrinterRunWithKeys) {
  write_test(simple_test("Printed", 3));
  const auto r = run("2", snap_each("Y2{ENTER}Y{ENTER}{ENTER}"));
  EXPECT_TRUE(any_screen_shows(r, "Your exam(s) has been printed."));
  const std::string bytes = printed();
  ASSERT_EQ(bytes.substr(0, 3), "\xff\r\n");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\xff'), 1);  // once per run
  const auto lines = split_crlf(bytes);
  // Each version: header, three questions, form feed; key page: title, empty, keys, form feed.
  std::size_t at = 1;
  for (const char v : {'A', 'B'}) {
    const std::string title = std::string("Printed Form ") + v;
    EXPECT_EQ(lines[at], "") << v;
    EXPECT_EQ(lines[at + 1], title + std::string(55 - title.size(), ' ') + "Page  1") << v;
    const std::vector<std::string> form(lines.begin() + at, lines.begin() + at + 4 + 18);
    const auto questions = questions_of(form);
    ASSERT_EQ(questions.size(), 3u) << v;
    at += 4 + 3 * 6;
    EXPECT_EQ(lines[at], "\f") << v;
    EXPECT_EQ(lines[at + 1], title) << v;
    EXPECT_EQ(lines[at + 2], "") << v;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lines[at + 3 + i], expected_key_line(questions[i])) << v;
    EXPECT_EQ(lines[at + 6], "\f") << v;
    at += 7;
  }
  EXPECT_EQ(at, lines.size());
}

TEST_F(TestOutput, PageStopWaitsBeforeEveryPageAndBetweenVersions) {
  write_test(simple_test("Stops", 9));
  const std::string page_stop_on = kPastTitle + "{F10}{DOWN}{DOWN}{TAB}{ESC}{ENTER}";
  auto args = drive_args(tests_, out_, printer_path());
  // Two versions of two pages each: four page waits, one alignment wait, the final message.
  const std::string keys =
      "T2"
      "2{ENTER}{ENTER}{ENTER}"
      "Y2{ENTER}N{ENTER}";
  const auto r = run_headless(
      page_stop_on + keys + snap_each("{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}"), args);
  ASSERT_EQ(r.screens.size(), 7u);
  for (int i : {0, 1, 3, 4, 5}) {
    EXPECT_EQ(screen_row(r.screens[i], 24), "                   Press the <ENTER> Key to Continue")
        << i;
  }
  EXPECT_EQ(screen_text(r.screens[2], 21, 5, 29), "Check your Printer alignment.");
  EXPECT_EQ(screen_row(r.screens[5], 1), "Your exam(s) has been printed.");
  EXPECT_TRUE(screen_text(r.last(), 4, 15, 15) == "MAIN QUIZ MENU:");
  const std::string bytes = printed();
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\f'), 4);
  // One key fewer and the run waits for it: without the page stop none of them are needed.
  const auto short_run =
      run_headless(page_stop_on + keys + "{ENTER}{ENTER}{ENTER}{ENTER}{ENTER}", args);
  EXPECT_FALSE(screen_text(short_run.last(), 4, 15, 15) == "MAIN QUIZ MENU:");
  const auto no_stop = run_headless(kPastTitle + keys + "{ENTER}", args);
  EXPECT_TRUE(screen_text(no_stop.last(), 4, 15, 15) == "MAIN QUIZ MENU:");
}

TEST_F(TestOutput, LongFormTitlePutsThePageOnItsOwnLine) {
  const std::string title(56, 'T');
  write_test(simple_test(title, 1));
  run("3", "Y{ENTER}N{ENTER}{ENTER}");
  const auto lines = exam_lines("FREN_A.EXM");
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[1], title + " Form A");
  EXPECT_EQ(lines[2], std::string(55, ' ') + "Page  1");
  EXPECT_EQ(lines[5], "  1: Question number 1?");
  // On paper the title of 63 characters fits the line, the page number does not.
  run("2", "Y{ENTER}N{ENTER}{ENTER}");
  const auto paper = split_crlf(printed());
  EXPECT_EQ(paper[2], title + " Form A");
  EXPECT_EQ(paper[3], std::string(55, ' ') + "Page  1");
}

// No printer: the printer screen, again after ENTER, until ESC gives the run up; the run then
// ends with "Printing stopped" and never with the printed message.
TEST_F(TestOutput, NoPrinterShowsThePrinterScreenUntilTheRunIsGivenUp) {
  write_test(simple_test("Lost", 2));
  for (const std::string printer : {"cups:NoSuchQueue", "file:/nonexistent/folder/printer.out",
                                    "pdf:/nonexistent/folder/forms.pdf"}) {
    auto args = drive_args(tests_, out_);
    args.push_back("--printer");
    args.push_back(printer);
    const auto r =
        run_headless(into_test("2") + snap_each("Y1{ENTER}Y{ENTER}{ENTER}{ESC}{ENTER}"), args);
    int printer_screens = 0;
    for (const auto& s : r.screens) {
      printer_screens += screen_row(s, 1) == "PRINTER device not ready. Not on or out of paper" &&
                         screen_row(s, 2) == "CHECK IT OUT.";
    }
    EXPECT_EQ(printer_screens, 2) << printer;
    EXPECT_FALSE(any_screen_shows(r, "Your exam(s) has been printed.")) << printer;
    EXPECT_EQ(r.row(-2, 1), "Printing stopped: your exam(s) were not all printed.") << printer;
    EXPECT_TRUE(screen_text(r.last(), 4, 15, 15) == "MAIN QUIZ MENU:") << printer;
    EXPECT_EQ(r.status, 2) << printer;
    EXPECT_EQ(r.errors, "") << printer;  // nothing was written
  }
}

TEST_F(TestOutput, DriveThatIsNotThereAsksAgainForTheSameVersion) {
  write_test(simple_test("Drives", 2));
  for (const std::string bad : {"Q", "1", ":", "{UP}", "\\"}) {
    TempDir out;
    auto args = drive_args(tests_, out, printer_path());
    const auto r = run_headless(
        into_test("3") + "Y2{ENTER}N" + bad + "{SNAP}{ENTER}{SNAP}{ENTER}{ENTER}", args);
    ASSERT_GE(r.screens.size(), 2u) << bad;
    EXPECT_EQ(screen_row(r.screens[0], 1),
              "  The disk or drive is not available.  Check and try again.")
        << bad;
    EXPECT_EQ(screen_row(r.screens[1], 7),
              "         Enter drive on which you wish the test printed [B]")
        << bad;
    EXPECT_EQ(out.names(), (std::vector<std::string>{"FREN_A.EXM", "FREN_B.EXM", "FREN_KEY.CSV"}))
        << bad;
  }
}

// A version whose file cannot be completed is a disk failure: its file is gone, the earlier
// ones stay, and the drive is asked again for the same version.
TEST_F(TestOutput, FailedCloseAsksAgainForTheSameVersion) {
  write_test(simple_test("Renamed", 3));
  std::filesystem::create_directory(out_ / "FREN_B.EXM");
  write_bytes(out_ / "FREN_B.EXM" / "inside", "x");
  TempDir other;
  auto args = drive_args(tests_, out_, printer_path());
  args.push_back("--drive");
  args.push_back("C=" + other.str());
  const auto r =
      run_headless(into_test("3") + "Y3{ENTER}Y{ENTER}" + snap_each("{ENTER}C{ENTER}"), args);
  EXPECT_EQ(screen_row(r.screens[0], 1),
            "  The disk or drive is not available.  Check and try again.");
  EXPECT_EQ(out_.names(), (std::vector<std::string>{"FREN_A.EXM", "FREN_B.EXM"}));
  EXPECT_TRUE(std::filesystem::is_directory(out_ / "FREN_B.EXM"));
  EXPECT_EQ(other.names(), (std::vector<std::string>{"FREN_B.EXM", "FREN_C.EXM", "FREN_KEY.CSV"}));
  const auto a = exam_lines("FREN_A.EXM");
  ASSERT_FALSE(a.empty());
  // Complete, its key included.
  ASSERT_GE(a.size(), 3u);
  EXPECT_EQ(a[a.size() - 3].substr(0, 3), " 1 ");
  EXPECT_EQ(a.back().substr(0, 3), " 3 ");
  EXPECT_EQ(split_crlf(read_bytes(other / "FREN_B.EXM"))[1].substr(0, 14), "Renamed Form B");
  EXPECT_TRUE(any_screen_shows(r, "Your exam(s) has been printed."));
}

// Files that load in spite of odd lines give whole exam files, key and all.
TEST_F(TestOutput, OddButLoadableFilesGiveCompleteExamFiles) {
  std::string binary = "Binary,2,2\r\n";
  for (int i = 0; i < 200; ++i) {
    char b = static_cast<char>((i * 91 + 7) & 0xFF);
    if (b == '\x1a' || b == '\r') b = 'x';
    binary += b;
    if (i % 40 == 39) binary += "\r\n";
  }
  const std::string cases[] = {
      crlf({"Long lines,1,2", "\\q\\", std::string(300, 'L')}),
      crlf({"Lone line feed,1,2", "\\q\\", "one\ntwo", "three"}),
      "\"" + std::string(300, 'T') + "\",1,2\r\n" + crlf({"\\q\\", "a", "b"}),
      crlf({"No closing backslash,1,2", "\\never closed", "\\still open", "a", "b"}),
      binary,
  };
  for (const std::string& bytes : cases) {
    write_test(bytes);
    TempDir out;
    const auto r = run_headless(into_test("3") + "Y{ENTER}Y{ENTER}{ENTER}",
                                drive_args(tests_, out, printer_path()));
    EXPECT_TRUE(screen_text(r.last(), 4, 15, 15) == "MAIN QUIZ MENU:") << bytes.substr(0, 20);
    ASSERT_EQ(out.names(), (std::vector<std::string>{"FREN_A.EXM", "FREN_KEY.CSV"}))
        << bytes.substr(0, 20);
    const auto lines = split_crlf(read_bytes(out / "FREN_A.EXM"));
    ASSERT_FALSE(lines.empty());
    // The key of the last question ends the file.
    const std::string last_key = bytes.find(",2,2") != std::string::npos ? " 2 " : " 1 ";
    EXPECT_EQ(lines.back().substr(0, 3), last_key) << bytes.substr(0, 20);
  }
}

// Files may grow no further than 70,000 bytes: the first form fails while it is written.
TEST_F(TestOutput, FailedWriteLeavesNoFileAndNoPrintedMessage) {
  write_test(simple_test("Big", 2000));
  struct rlimit old_limit {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old_limit;
  limit.rlim_cur = 70000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const auto r = run("3", snap_each("Y2{ENTER}N{ENTER}{ENTER}/"));
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);

  EXPECT_TRUE(any_screen_shows(r, "  The disk or drive is not available.  Check and try again."));
  EXPECT_FALSE(any_screen_shows(r, "Your exam(s) has been printed."));
  EXPECT_EQ(out_.names(), std::vector<std::string>{});
  EXPECT_TRUE(screen_text(r.last(), 4, 15, 15) == "MAIN QUIZ MENU:");
}

}  // namespace
}  // namespace zf::test
