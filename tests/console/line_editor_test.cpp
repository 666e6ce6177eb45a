// The line editor behind read_line and read_whole_line.
#include <gtest/gtest.h>

#include "support/console_fixture.hpp"

namespace zf {
namespace {

// Each call gets its own console with the keys already queued, so no text or cursor position
// carries over between cases.
std::string whole_line(const std::string& keys) {
  test::ConsoleFixture f(keys);
  f.console().move_cursor(5, 1);
  return f.console().read_whole_line();
}

TEST(LineEditor, EditingKeys) {
  struct Case {
    const char* keys;
    std::string line;
  };
  // The left arrow erases just as backspace does: "abc" with two lefts leaves "a", and x then
  // gives "ax". Erasing on an empty line does nothing. In "ab{HOME}{LEFT}", HOME is ignored and
  // LEFT removes the b.
  const Case cases[] = {
      {"abc{ENTER}", "abc"},
      {"abc{BS}d{ENTER}", "abd"},
      {"abc{LEFT}{LEFT}x{ENTER}", "ax"},
      {"{BS}{LEFT}a{ENTER}", "a"},
      {"abc{ESC}xy{ENTER}", "xy"},
      {"a,b, c{ENTER}", "a,b, c"},
      {"  lead{ENTER}", "  lead"},
      {"a{TAB}b{ENTER}", "a\tb"},
      {"a{CTRLJ}b{ENTER}", "a\nb"},
      // Extended keys other than the left arrow are ignored.
      {"a{UP}b{F10}{ENTER}", "ab"},
      {"Anza{HOME}{UP}{END}{DEL}{RIGHT}{ENTER}", "Anza"},
      {"{DOWN}{PGUP}{PGDN}{INS}{F1}{F12}x{ENTER}", "x"},
      {"ab{HOME}{LEFT}{ENTER}", "a"},
      {"{ENTER}", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(whole_line(c.keys), c.line) << c.keys;
}

TEST(LineEditor, StoresAtMost255Characters) {
  // Of the 300 x's, 255 are stored and 45 dropped. The backspace removes the 255th, which makes
  // room for the y, so dropped keys must not count as typed.
  const std::string keys = std::string(300, 'x') + "{BS}y{ENTER}";
  const std::string line = whole_line(keys);
  EXPECT_EQ(line, std::string(254, 'x') + "y");
}

TEST(LineEditor, EchoesAndErasesAtTheCursor) {
  test::ConsoleFixture f("hello{BS}{BS}p{ENTER}");
  f.console().move_cursor(9, 22);
  EXPECT_EQ(f.console().read_whole_line(), "help");
  EXPECT_EQ(f.row(9), std::string(21, ' ') + "help");
  EXPECT_EQ(f.console().cursor_row(), 10);
  EXPECT_EQ(f.console().cursor_column(), 1);
}

TEST(LineEditor, IgnoredKeysEchoNothing) {
  test::ConsoleFixture f("ab{UP}{HOME}{END}{DEL}c{ENTER}");
  f.console().move_cursor(9, 22);
  // The row is checked as well as the result, since an ignored key could still leave a mark on the
  // screen.
  EXPECT_EQ(f.console().read_whole_line(), "abc");
  EXPECT_EQ(f.row(9), std::string(21, ' ') + "abc");
}

TEST(LineEditor, BackspaceAcrossAWrappedLine) {
  test::ConsoleFixture f("abcd{BS}{BS}{BS}{ENTER}");
  // Starting at column 79, a and b fill row 3, and c and d wrap to row 4. The third backspace has
  // to step from row 4 back to column 80 of row 3 to erase the b.
  f.console().move_cursor(3, 79);
  EXPECT_EQ(f.console().read_whole_line(), "a");
  EXPECT_EQ(f.text_at(3, 79, 2), "a ");
  EXPECT_EQ(f.text_at(4, 1, 2), "  ");
}

TEST(LineEditor, BackspaceAfterColumn80OfRow25) {
  // The last character typed at column 80 of row 25 waits there until the next one scrolls.
  test::ConsoleFixture f("ab{BS}{ENTER}");
  f.console().move_cursor(25, 79);
  EXPECT_EQ(f.console().read_whole_line(), "a");
  EXPECT_EQ(f.text_at(24, 79, 2), "a ");  // the line end scrolled it up a row
}

// Leading blanks, tabs and line feeds are skipped. A quoted answer ends at its closing quote or at
// the end of the line; an unquoted one ends at the first comma and keeps its trailing blanks.
TEST(ReadLine, ShowsThePromptAndTakesTheAnswerByTheQuoteAndCommaRules) {
  struct Case {
    const char* keys;
    const char* answer;
  };
  const Case cases[] = {
      {"Smith, John{ENTER}", "Smith"},
      {"   lead{ENTER}", "lead"},
      {"\"a, b\" c{ENTER}", "a, b"},
      {"  \"open{ENTER}", "open"},
      {"trail  {ENTER}", "trail  "},
      {"{TAB}{CTRLJ} x{ENTER}", "x"},
      {",x{ENTER}", ""},
      {"{ENTER}", ""},
  };
  for (const Case& c : cases) {
    test::ConsoleFixture f(c.keys);
    f.console().move_cursor(12, 17);
    EXPECT_EQ(f.console().read_line("Stop? "), c.answer) << c.keys;
    // read_line puts "? " after the prompt it is given, so the question mark shows twice here.
    EXPECT_EQ(f.text_at(12, 17, 8), "Stop? ? ") << c.keys;
  }
}

}  // namespace
}  // namespace zf
