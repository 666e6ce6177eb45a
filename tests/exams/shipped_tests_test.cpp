// The four test files that ship with the program load cleanly and can be taken on screen.
#include <gtest/gtest.h>

#include "exams/file_names.hpp"
#include "exams/loader.hpp"
#include "exams/on_screen.hpp"
#include "frame/prompts.hpp"
#include "support/exams_support.hpp"

namespace zf::test {
namespace {

// Checks the four data files in two ways: first through the loader's structures, then by playing
// each one in a headless run driven by scripted keys. The first test counts every text and choice
// line the loader reports against the raw file. The second takes the question count from the raw
// first line, because the number of scripted answers must match it for the run to end on the last
// question's result and then the menu.
TEST(ShippedTests, LoadCleanly) {
  for (int group = 1; group <= 4; ++group) {
    const std::string name = std::string(test_name(group)) + ".TST";
    DriveMap drives;
    drives.map('A', kData);
    ExamsFixture f("", 1, nullptr, std::move(drives));
    ASSERT_EQ(load_test(f.ctx(), "A:" + name), LoadOutcome::kLoaded) << name;
    const LoadedTest& t = f.ctx().loaded_test;
    EXPECT_FALSE(t.title.empty()) << name;
    EXPECT_GE(t.question_count, 30) << name;
    EXPECT_EQ(t.choice_count, 4) << name;
    // Every line of the file belongs to a question: none is left over, none is missing.
    std::size_t lines = 1;
    for (int q = 1; q <= t.question_count; ++q) {
      const auto text = text_lines_of(t, q);
      lines += text.size() + t.choices(q).size();
      ASSERT_FALSE(text.empty()) << name << " " << q;
      EXPECT_NE(text.back().find('\\'), std::string::npos) << name << " " << q;
      const auto shown = shown_text_lines(f.ctx(), q);
      EXPECT_EQ(shown.size(), text.size()) << name << " " << q;
      for (const std::string_view c : t.choices(q)) {
        EXPECT_FALSE(trim_blanks(c).empty()) << name << " " << q;
        EXPECT_LE(c.size(), 57u) << name << " " << q;
      }
    }
    // The sum started at 1 for the title line, so 30 questions of one text line and four choices
    // would need 1 + 30 * 5 = 151 lines.
    EXPECT_EQ(split_crlf(read_bytes(kData / name)).size(), lines) << name;
  }
}

TEST(ShippedTests, EachGoesThroughTheOnScreenTest) {
  for (int group = 1; group <= 4; ++group) {
    const std::string name = std::string(test_name(group)) + ".TST";
    const auto lines = split_crlf(read_bytes(kData / name));
    ASSERT_FALSE(lines.empty());
    // Skips the closing quote and the separator after it; stoi then stops at the first non-digit,
    // so "T",30,4 gives 30.
    const int questions = std::stoi(lines[0].substr(lines[0].rfind('"') + 2));
    std::string answers;
    for (int i = 0; i < questions; ++i) answers += "A{ENTER}";
    // The snapshot must come before the final ENTER, which leaves the last question's result for
    // the menu.
    const auto r = run_headless(into_test("1", std::to_string(group)) + answers + "{SNAP}{ENTER}");
    ASSERT_GE(r.screens.size(), 2u) << name;
    const std::string& last_question = r.screens[0];
    const std::string header = screen_row(last_question, 1);
    // The label takes 11 characters, leaving room for a two-digit count.
    EXPECT_EQ(header.substr(0, 13), " QUESTION: " + std::to_string(questions)) << name;
    const int right = std::stoi(header.substr(39, 2));
    const int wrong = std::stoi(header.substr(67, 2));
    EXPECT_EQ(right + wrong, questions) << name;  // the last answer counted
    EXPECT_EQ(screen_text(last_question, 17, 1, 23), "The Correct answer is: ") << name;
    EXPECT_EQ(screen_row(last_question, 24), "                   Press the <ENTER> Key to Continue")
        << name;
    EXPECT_EQ(screen_text(r.last(), 4, 15, 15), "MAIN QUIZ MENU:") << name;
  }
}

}  // namespace
}  // namespace zf::test
