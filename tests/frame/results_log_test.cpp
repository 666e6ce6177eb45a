// The results log of --results: a row for each quiz that reaches its score screen and each
// on-screen test answered to the end, none for one left with "/", and a log that cannot be
// written told on row 24 while the program goes on.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>

#include "files/csv.hpp"
#include "support/exams_support.hpp"
#include "support/program_process.hpp"
#include "system/login_name.hpp"

namespace zf::test {
namespace {

const std::string kHeader = "time,user,mode,subject,questions,correct,score,missed";

std::vector<CsvRecord> records_of(const std::string& path) {
  const std::string bytes = read_bytes(path);
  CsvReader reader(bytes);
  std::vector<CsvRecord> records;
  for (CsvRecord r; reader.next(r);) records.push_back(r);
  return records;
}

// Text on a row from a column to its end.
std::string rest_of_row(const std::string& screen, int row, std::size_t from) {
  const std::string line = screen_row(screen, row);
  return line.size() > from ? line.substr(from) : "";
}

class ResultsLog : public ::testing::Test {
 protected:
  HeadlessRun run(const std::string& keys) {
    auto args = drive_args(tests_, out_);
    args.insert(args.end(), {"--results", log()});
    return run_headless(keys, args);
  }
  // The keys after lead that answer a test of two choices a question right ("R") or wrong
  // ("W"): each answer found from a run, without the log, that stops at its question.
  std::string answers(const std::string& lead, const std::string& pattern) {
    std::string keys;
    for (const char wanted : pattern) {
      const auto look = run_headless(lead + keys + "{SNAP}", drive_args(tests_, out_));
      const std::string& s = look.screens.at(0);
      char right = 0;
      for (int row = 7; row <= 8; ++row) {
        if (screen_text(s, row, 7, 6) == "right ") right = screen_text(s, row, 4, 1)[0];
      }
      EXPECT_NE(right, 0) << s;
      const char given = wanted == 'R' ? right : (right == 'A' ? 'B' : 'A');
      keys += std::string(1, given) + "{ENTER}";
    }
    return keys;
  }
  std::string log() const { return (out_ / "class.csv").string(); }

  TempDir tests_;
  TempDir out_;
};

TEST_F(ResultsLog, AFinishedQuizAndAFinishedTestGiveTwoRowsAQuizLeftGivesNone) {
  // The first answer the name quiz of this seed expects, from a run that answers it wrongly.
  const auto probe = run_headless(kPastTitle + "1{ENTER}zz{ENTER}{SNAP}");
  const std::string cue = "         ==> The Correct Answer Was ";
  const std::string first_row = screen_row(probe.screens.at(0), 11);
  ASSERT_EQ(first_row.rfind(cue, 0), 0u) << first_row;
  const std::string answer = first_row.substr(cue.size());

  // A quiz of one right and one wrong answer, closed with "@"; the error review names the
  // explorer answered wrongly.
  const auto quiz = run(kPastTitle + "1{ENTER}" + answer + "{ENTER}{ENTER}zz{ENTER}n@{ENTER}" +
                        "{SNAP}Y{SNAP}{ENTER}");
  ASSERT_GE(quiz.screens.size(), 2u);
  EXPECT_EQ(screen_row(quiz.screens[0], 11), "                You got  1  Correct out of  2 .");
  const std::string summary = screen_row(quiz.screens[1], 14);
  const std::string his = "+ His name was ";
  ASSERT_EQ(summary.rfind(his, 0), 0u) << summary;
  const std::string missed_name = summary.substr(his.size(), summary.find(';') - his.size());

  // A test of three questions with two choices each; the second is answered wrongly.
  write_bytes(tests_ / "FREN.TST", "\"Explorers, North\"" + simple_test("", 3, 2));
  const std::string keys = answers(into_test("1"), "RWR");
  const std::string second = keys.substr(0, 8);
  const auto test = run(into_test("1") + second + "{SNAP}" + keys.substr(8) + "{SNAP}{ENTER}");
  ASSERT_GE(test.screens.size(), 2u);
  const std::string asked = screen_row(test.screens[0], 4);
  ASSERT_EQ(asked.rfind("Question number ", 0), 0u) << asked;
  const std::string missed_number = asked.substr(16, asked.size() - 17);

  // A quiz left with "/" writes nothing.
  const auto left = run(kPastTitle + "1{ENTER}zz{ENTER}n/{ENTER}{SNAP}");
  EXPECT_EQ(screen_text(left.last(), 4, 15, 15), "MAIN QUIZ MENU:");

  const std::string bytes = read_bytes(log());
  const auto lines = split_crlf(bytes);
  ASSERT_EQ(lines.size(), 3u) << bytes;
  EXPECT_EQ(lines[0], kHeader);
  // The title holds a comma, so it is quoted.
  EXPECT_NE(lines[2].find(",test,\"Explorers, North\",3,2,0.67,"), std::string::npos) << lines[2];

  const auto rows = records_of(log());
  ASSERT_EQ(rows.size(), 3u);
  const std::regex iso(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d)");
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].fields.size(), 8u);
    EXPECT_TRUE(std::regex_match(rows[i].fields[0], iso)) << rows[i].fields[0];
    EXPECT_EQ(rows[i].fields[1], login_name());
  }
  EXPECT_EQ(std::vector<std::string>(rows[1].fields.begin() + 2, rows[1].fields.end()),
            (std::vector<std::string>{"name", "all", "2", "1", "0.50", missed_name}));
  EXPECT_EQ(
      std::vector<std::string>(rows[2].fields.begin() + 2, rows[2].fields.end()),
      (std::vector<std::string>{"test", "Explorers, North", "3", "2", "0.67", missed_number}));
}

TEST_F(ResultsLog, ModesGroupsAndEveryMissedAnswer) {
  // Each mode closed with "@" at once; the French group chosen through the directions.
  for (const std::string key : {"1", "2", "3", "4"}) run(kPastTitle + key + "{ENTER}@{ENTER}n");
  run(kPastTitle + "D2{ENTER}1{ENTER}@{ENTER}n");
  // A test answered wrongly throughout lists every question, in the file's order.
  write_bytes(tests_ / "FREN.TST", simple_test("All wrong", 4, 2));
  run(into_test("1") + answers(into_test("1"), "WWWW") + "{ENTER}");
  // A quiz answered wrongly twice names both explorers, repeats kept.
  run(kPastTitle + "1{ENTER}zz{ENTER}nzz{ENTER}n@{ENTER}n");

  const auto rows = records_of(log());
  ASSERT_EQ(rows.size(), 8u);
  const std::vector<std::vector<std::string>> expected = {
      {"name", "all", "0", "0", "0.00", ""},    {"dates", "all", "0", "0", "0.00", ""},
      {"events", "all", "0", "0", "0.00", ""},  {"pot luck", "all", "0", "0", "0.00", ""},
      {"name", "French", "0", "0", "0.00", ""}, {"test", "All wrong", "4", "0", "0.00", "1;2;3;4"},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    ASSERT_EQ(rows[i + 1].fields.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(rows[i + 1].fields.begin() + 2, rows[i + 1].fields.end()),
              expected[i])
        << i;
  }
  const std::vector<std::string>& twice = rows[7].fields;
  EXPECT_EQ(std::vector<std::string>(twice.begin() + 2, twice.begin() + 7),
            (std::vector<std::string>{"name", "all", "2", "0", "0.00"}));
  const auto semicolon = twice[7].find(';');
  ASSERT_NE(semicolon, std::string::npos) << twice[7];
  EXPECT_FALSE(twice[7].substr(0, semicolon).empty());
  EXPECT_FALSE(twice[7].substr(semicolon + 1).empty());
}

// Two copies of the program logging to one new file at once: one header, every row whole.
TEST_F(ResultsLog, TwoCopiesShareOneLog) {
  constexpr int kQuizzes = 60;
  std::string keys = kPastTitle;
  for (int i = 0; i < kQuizzes; ++i) keys += "1{ENTER}@{ENTER}n";
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  pid_t copies[2];
  for (pid_t& copy : copies) {
    copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
      ::close(gate[1]);
      char go;
      if (::read(gate[0], &go, 1) < 0) ::_exit(3);  // returns when the gate closes
      run(keys);
      ::_exit(0);
    }
  }
  ::close(gate[0]);
  ::close(gate[1]);
  for (const pid_t copy : copies) {
    int status = 0;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const auto lines = split_crlf(read_bytes(log()));
  ASSERT_EQ(lines.size(), 1u + 2 * kQuizzes);
  EXPECT_EQ(lines[0], kHeader);
  const std::regex row(R"(\d{4}-\d\d-\d\dT[0-9:]{8}[+-]\d\d:\d\d,[^,]+,name,all,0,0,0\.00,)");
  for (std::size_t i = 1; i < lines.size(); ++i)
    EXPECT_TRUE(std::regex_match(lines[i], row)) << lines[i];
}

// A log that could be appended to at the start but not when a row comes (its folder taken away
// meanwhile) is told on row 24 and the program goes on. A log that cannot be appended to at
// the start stops the start (tests/app/command_line_test.cpp).
TEST_F(ResultsLog, ALogThatCannotBeWrittenIsToldAndTheProgramGoesOn) {
  const std::string warning =
      "    The results log could not be written                    + [ENTER] .";
  const std::filesystem::path folder = out_ / "logs";
  auto args = drive_args(tests_, out_);
  args.insert(args.end(), {"--seed", "1", "--results", (folder / "class.csv").string()});
  write_bytes(tests_ / "FREN.TST", simple_test("One", 1, 1));
  for (const bool quiz : {true, false}) {
    std::filesystem::create_directory(folder);
    ProgramProcess p(args);
    p.send("{SNAP}");
    ASSERT_TRUE(p.wait_for("V1.2")) << p.last_screen();
    std::filesystem::remove_all(folder);
    if (quiz) {
      // The score screen: the notice, then the review question as always.
      p.send(kPastTitle + "1{ENTER}@{ENTER}{SNAP}");
      ASSERT_TRUE(p.wait_for("The results log could not be written")) << p.last_screen();
      EXPECT_EQ(screen_row(p.last_screen(), 11), "                You got  0  Correct out of  0 .");
      EXPECT_EQ(screen_row(p.last_screen(), 24), warning);
      p.send("{ENTER}{SNAP}");
      ASSERT_TRUE(p.wait_for("Do you wish to Review your Errors? (Y/N)")) << p.last_screen();
      EXPECT_EQ(rest_of_row(p.last_screen(), 12, 11), "Do you wish to Review your Errors? (Y/N)");
      p.send("n0Y{ENTER}");
    } else {
      // The end of a test: the notice, then the ENTER pause over the last question.
      p.send(into_test("1") + "A{ENTER}{SNAP}");
      ASSERT_TRUE(p.wait_for("The results log could not be written")) << p.last_screen();
      EXPECT_EQ(screen_row(p.last_screen(), 24), warning);
      p.send("{ENTER}{SNAP}");
      ASSERT_TRUE(p.wait_for("Press the <ENTER> Key to Continue")) << p.last_screen();
      EXPECT_EQ(screen_row(p.last_screen(), 1),
                " QUESTION:  1                 CORRECT:  1                   WRONG:  0");
      p.send("{ENTER}0Y{ENTER}");
    }
    EXPECT_EQ(p.finish(), 0) << p.last_screen();
    EXPECT_FALSE(std::filesystem::exists(folder));
  }
}

// A title a spreadsheet would run as a formula goes into the log with an apostrophe in front.
TEST_F(ResultsLog, AFormulaTitleIsWrittenAsText) {
  write_bytes(tests_ / "FREN.TST", "=1+2" + simple_test("", 1, 1));
  run(into_test("1") + "A{ENTER}{ENTER}");
  const auto rows = records_of(log());
  ASSERT_EQ(rows.size(), 2u);
  ASSERT_EQ(rows[1].fields.size(), 8u);
  EXPECT_EQ(rows[1].fields[3], "'=1+2");
  EXPECT_EQ(csv_unguarded(rows[1].fields[3]), "=1+2");
}

}  // namespace
}  // namespace zf::test
