// Titles that fit: the confirmation screen of every shipped test keeps its lines inside the
// frame, and --check warns of a title too long for that screen or for a printed page.
#include "exams/title_fit.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "exams/file_names.hpp"
#include "support/exams_support.hpp"
#include "tools/check_tool.hpp"

namespace zf::test {
namespace {

// Holds the confirmation screen to an exact 75-column layout, then checks the limits that --check
// derives for titles. Expected rows are rebuilt from each file's raw first line and compared with
// a headless screen, so a title that pushes the right edge out shows as a mismatch. The later
// tests need no screen: they probe the limit function at its digit boundaries and compare the
// checker's whole output and status.
const std::string kFrame = "\xCE\x98";  // character 233 as the screen prints it

// A row of the confirmation frame: the frame character at columns 1 and 75, text between.
std::string framed(const std::string& inner) {
  // 73 columns lie between the edges. Longer text gets no padding instead of wrapping the unsigned
  // subtraction. Sizes are bytes, so the inner text must be single-byte characters.
  const std::size_t pad = inner.size() < 73 ? 73 - inner.size() : 0;
  return kFrame + inner + std::string(pad, ' ') + kFrame;
}

TEST(TitleFit, EveryShippedTestsConfirmationStaysInsideItsFrame) {
  for (int group = 1; group <= 4; ++group) {
    const std::string name = std::string(test_name(group)) + ".TST";
    const auto first = split_crlf(read_bytes(kData / name)).at(0);
    // With "ABC",30 the last quote is at 4, so the title is the 3 characters from 1 and the count
    // starts at 6.
    const std::string title = first.substr(1, first.rfind('"') - 1);
    const std::string count = first.substr(first.rfind('"') + 2, 2);
    const auto r = run_headless(into_test("2", std::to_string(group)) + "{SNAP}");
    ASSERT_GE(r.screens.size(), 1u) << name;
    const std::string& s = r.screens[0];
    std::string edge;
    // The frame character is two bytes but one column, so the edge is built by repeating the
    // string.
    for (int i = 0; i < 75; ++i) edge += kFrame;
    EXPECT_EQ(screen_row(s, 4), edge) << name;
    EXPECT_EQ(screen_row(s, 5),
              framed("    The number of questions for ( " + title + " ) are ( " + count + " ) and"))
        << name;
    EXPECT_EQ(screen_row(s, 6), framed(" the number of choices per question are ( 4 ).")) << name;
    EXPECT_EQ(screen_row(s, 7), framed(" The header is ... ( " + title + " ).")) << name;
    EXPECT_EQ(screen_row(s, 8), edge) << name;
    EXPECT_EQ(screen_row(s, 10), "    Correct (Y/N)?") << name;
  }
}

// The fixed words of the first confirmation row take 49 of its 73 columns, leaving 24 for title
// and count. Two digits leave 22, three leave 21 and the five of 32767 leave 19; a one-digit count
// is still given two.
TEST(TitleFit, TheScreenHoldsTwentyTwoCharactersWithTwoDigitCounts) {
  EXPECT_EQ(confirm_title_limit(0), 22);
  EXPECT_EQ(confirm_title_limit(9), 22);
  EXPECT_EQ(confirm_title_limit(99), 22);
  EXPECT_EQ(confirm_title_limit(100), 21);
  EXPECT_EQ(confirm_title_limit(32767), 19);
}

TEST(TitleFit, CheckWarnsOfATitleThatDoesNotFit) {
  const std::string t22 = "Twenty-two characters!";
  const std::string t47(47, 'x');
  const std::string t48(48, 'y');
  struct Case {
    std::string title;
    int questions;
    std::vector<std::string> warnings;
  };
  // The pairs sit on either side of each limit: 22 against 23 characters, then 22 against 21 once
  // the count has three digits. " Form A" adds 7, so 47 makes a form title of 54 and 48 makes 55,
  // which brings the second warning.
  const Case cases[] = {
      {t22, 12, {}},
      {t22 + "?", 12, {"1: the title is 23 characters; the confirmation screen shows at most 22"}},
      {t22, 100, {"1: the title is 22 characters; the confirmation screen shows at most 21"}},
      {t22.substr(1), 100, {}},
      {t47, 2, {"1: the title is 47 characters; the confirmation screen shows at most 22"}},
      {t48,
       2,
       {"1: the title is 48 characters; the confirmation screen shows at most 22",
        "1: the form title \"" + t48 +
            " Form A\" is 55 characters, so a printed page puts \"Page\" on a line of its own; a "
            "title of at most 47 keeps it beside"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string file = (dir / "T.TST").string();
    write_bytes(file, simple_test("\"" + c.title + "\"", c.questions));
    std::ostringstream out;
    std::ostringstream err;
    const int status = run_check(file, out, err);
    std::string expected;
    // Warnings are joined in order, so their sequence is checked as well as their text.
    for (const std::string& w : c.warnings) expected += file + ":" + w + "\n";
    EXPECT_EQ(out.str(), expected) << c.title;
    EXPECT_EQ(status, c.warnings.empty() ? 0 : 1) << c.title;
    EXPECT_EQ(err.str(), "") << c.title;
  }
}

}  // namespace
}  // namespace zf::test
