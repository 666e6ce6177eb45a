// Number conversion, searching, upper case and the numeric pictures.
#include "text/text.hpp"

#include <gtest/gtest.h>

namespace zf {
namespace {

// A result of 0 stands both for a real zero and for text with no number at its front, so "?" and
// "0" read alike. Leading blanks are skipped, but a blank after the sign ends the reading: "- 5"
// gives 0.
TEST(NumberOf, StopsAtTheFirstCharacterThatIsNotPartOfANumber) {
  struct Case {
    const char* text;
    double value;
  };
  const Case cases[] = {{"1512-13; 1521", 1512}, {"1512-13", 1512}, {"c1460", 0}, {"?", 0},
                        {"", 0},  {"   42", 42},   {"-3", -3},    {"+7", 7},
                        {"2.5", 2.5}, {"2.5.1", 2.5}, {"3x", 3},  {"3 ", 3},
                        {" -0", 0},   {"a5", 0},   {".5", 0.5},  {"- 5", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(number_of(c.text), c.value) << c.text;
  // A fraction longer than a double can tell apart still reads as that fraction.
  EXPECT_DOUBLE_EQ(number_of("." + std::string(400, '0') + "5.5"), 0.0);
  // The final 3 stands for 3e-402, far too small to move a double near 0.8. Gathering all the
  // digits into one double before scaling would pass the largest double, about 1.8e308.
  EXPECT_DOUBLE_EQ(number_of("0.8" + std::string(400, '0') + "3"), 0.8);
}

// The first character is a blank for zero and above and a minus below zero. A fraction drops the
// zero before its point, so 0.5 gives " .5".
TEST(NumberText, HasASignPositionAndNoPointForWholeNumbers) {
  EXPECT_EQ(number_text(5), " 5");
  EXPECT_EQ(number_text(0), " 0");
  EXPECT_EQ(number_text(-3), "-3");
  EXPECT_EQ(number_text(61), " 61");
  EXPECT_EQ(number_text(1521), " 1521");
  EXPECT_EQ(number_text(0.5), " .5");
}

// 0 means not found, and an empty text is tested before an empty search string: ("", "") gives 0
// although ("abc", "") gives 1.
TEST(FindText, IsOneBasedWithTheEmptyCases) {
  EXPECT_EQ(find_text("", "x"), 0);
  EXPECT_EQ(find_text("abc", ""), 1);
  EXPECT_EQ(find_text("", ""), 0);
  EXPECT_EQ(find_text("12345DST", "D"), 6);
  EXPECT_EQ(find_text("12345DST", "T"), 8);
  EXPECT_EQ(find_text("12345DST", "x"), 0);
  EXPECT_EQ(find_text("1234/", "34/"), 3);
  EXPECT_EQ(find_text("abcabc", "c"), 3);
}

TEST(UpperCase, RaisesAsciiAndTheSevenAccentedLetters) {
  EXPECT_EQ(upper_case("smith Jr. 1598"), "SMITH JR. 1598");
  const std::pair<int, int> raised[] = {{132, 142}, {148, 153}, {129, 154}, {130, 144},
                                        {164, 165}, {134, 143}, {135, 128}};
  for (const auto& [from, to] : raised) {
    EXPECT_EQ(upper_case(std::string(1, static_cast<char>(from))),
              std::string(1, static_cast<char>(to)))
        << from;
  }
  // Everything else stays, the capitals and other accented letters included.
  for (int c = 0; c < 256; ++c) {
    // These seven codes must match the left sides of the pairs above; a pair added there needs its
    // code here too.
    if ((c >= 'a' && c <= 'z') || c == 132 || c == 148 || c == 129 || c == 130 || c == 164 ||
        c == 134 || c == 135)
      continue;
    const std::string one(1, static_cast<char>(c));
    EXPECT_EQ(upper_case(one), one) << c;
  }
}

TEST(Pictures, FillEachFieldRightAlignedAndRounded) {
  struct Case {
    const char* picture;
    std::initializer_list<double> numbers;
    const char* text;
  };
  // A number too wide for its field keeps all its digits behind a "%". Halves round away from
  // zero: 0.125 is exact in binary and gives "0.13", where rounding to even would give "0.12".
  const Case cases[] = {
      {"##", {5}, " 5"},
      {"##", {51}, "51"},
      {"##", {123}, "%123"},
      {"#.##", {0}, "0.00"},
      {"#.##", {0.5}, "0.50"},
      {"#.##", {1}, "1.00"},
      {"#.##", {2.0 / 3.0}, "0.67"},
      {"#.##", {0.125}, "0.13"},
      {"###.", {5}, "  5."},
      {"###.", {123}, "123."},
      {"###:", {7}, "  7:"},
      {"Page ##", {1}, "Page  1"},
      {"Page ##", {12}, "Page 12"},
      {"QUESTION: ##                 CORRECT: ##                   WRONG: ##",
       {3, 2, 0},
       "QUESTION:  3                 CORRECT:  2                   WRONG:  0"},
      {" Question ##                     |                            Score: #.##",
       {12, 0.75},
       " Question 12                     |                            Score: 0.75"},
  };
  for (const Case& c : cases) EXPECT_EQ(format_picture(c.picture, c.numbers), c.text) << c.picture;
}

// The sign is decided after rounding: -0.001 becomes zero at two decimals and so loses its minus.
TEST(Pictures, ZeroHasNoSignAndWideFieldsAreWhole) {
  EXPECT_EQ(format_picture("#", {-0.0}), "0");
  EXPECT_EQ(format_picture("##", {-0.0}), " 0");
  EXPECT_EQ(format_picture("#.##", {-0.0}), "0.00");
  EXPECT_EQ(format_picture("#.##", {-0.001}), "0.00");
  const std::string wide = "#." + std::string(62, '#');
  EXPECT_EQ(format_picture(wide, {0}), "0." + std::string(62, '0'));
  const std::string huge = format_picture("###.#", {2.3e307});
  EXPECT_EQ(huge.front(), '%');
  EXPECT_GT(huge.size(), 300u);  // every digit, not "inf" nor a cut text
}

TEST(FitText, PadsAndCuts) {
  EXPECT_EQ(fit_text("abc", 5), "abc  ");
  EXPECT_EQ(fit_text("abcdef", 4), "abcd");
  const std::string longest = "Your search string is too long. A 20 char limit please.";
  // Pins the length to the width asked for next, so that the case of neither padding nor cutting
  // is really met.
  EXPECT_EQ(longest.size(), 55u);
  EXPECT_EQ(fit_text(longest, 55), longest);
}

}  // namespace
}  // namespace zf
