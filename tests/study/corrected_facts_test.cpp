// The fields of the explorer table that were put right, as the dates quiz, the data review and
// the search show them.
#include <gtest/gtest.h>

#include <string>

#include "frame/explorer_data.hpp"
#include "support/headless_run.hpp"

namespace zf::test {
namespace {

// Checks nine table entries in three places where a user meets them: the data review, the dates
// quiz and the search. One table of expectations feeds all three tests, and each test turns a row
// into a string of scripted keys, runs the whole program on it and compares rows of the screens
// captured at {SNAP}. The entries are tied to the program's behaviour as well as to its data: a
// seed must still lead to the same first question, and a search must still find just the stated
// number of records.
struct CorrectedField {
  int record;
  // The review test relies on the field order: birth and death come before kEvent1, and the four
  // events follow one another.
  int field;
  std::string text;
  // The seed whose first dates question asks for this field; 0 for the events.
  int dates_seed;
  // The search that finds the record by its new text, and what its match screen shows.
  std::string search;
  // Serves twice, as the number of "n" keys that step through the matches and as the count
  // expected in the closing line.
  int matches;
  // Row 12 for an event and row 11 for a date, since the two kinds of match are shown differently.
  int match_row;
  std::string match_line;
};

// The first digit of a search picks the kind of field: 4 for births, 5 for deaths and 7 for
// events.
const CorrectedField kCorrected[] = {
    {1, kEvent1, "Disc Florida April 2, 1513; Expl coast St Johns R to Tampa", 0,
     "7{ENTER}florida april 2{ENTER}", 1, 12,
     "Disc Florida April 2, 1513; Expl coast St Johns R to Tampa"},
    {8, kEvent2, "Est St Augustine Sept 8, 1565; oldest lasting European town, mainland US", 0,
     "7{ENTER}oldest lasting{ENTER}", 1, 12,
     "Est St Augustine Sept 8, 1565; oldest lasting European town, mainland US"},
    {9, kDied, "1626", 121, "5{ENTER}1626{ENTER}={ENTER}", 1, 11, " His Date of Death was 1626."},
    {10, kBorn, "c1716", 473, "4{ENTER}1716{ENTER}={ENTER}", 1, 11,
     " His Date of Birth was c1716."},
    {10, kDied, "1786", 146, "5{ENTER}1786{ENTER}={ENTER}", 1, 11, " His Date of Death was 1786."},
    {10, kEvent4, "Est presidio of Monterey June 3, 1770; Governor of Puebla 1777-85", 0,
     "7{ENTER}1777-85{ENTER}", 1, 12,
     "Est presidio of Monterey June 3, 1770; Governor of Puebla 1777-85"},
    {15, kEvent3, "Took Donnacona's sons 1534; wintered at Stadacona 1535-36; took him 1536", 0,
     "7{ENTER}donnacona{ENTER}", 1, 12,
     "Took Donnacona's sons 1534; wintered at Stadacona 1535-36; took him 1536"},
    {22, kBorn, "1626", 92, "4{ENTER}1626{ENTER}={ENTER}", 1, 11, " His Date of Birth was 1626."},
    {33, kBorn, "1790", 46, "4{ENTER}1790{ENTER}={ENTER}", 1, 11, " His Date of Birth was 1790."},
};

// Records count from 1 and the table from 0, so record 1 is element 0.
std::string name_of(int record) { return std::string(kExplorerData[record - 1].fields[kName]); }

TEST(CorrectedFacts, TheDataReviewShowsThem) {
  for (const CorrectedField& c : kCorrected) {
    std::string keys = kPastTitle + "5{ENTER}";
    // The review opens on record 1, so record 9 takes eight {DOWN} keys.
    for (int r = 2; r <= c.record; ++r) keys += "{DOWN}";
    const auto run = run_headless(keys + "{SNAP}");
    ASSERT_GE(run.screens.size(), 1u);
    const std::string& s = run.screens[0];
    // The lead "His name was " has 13 characters; cutting there plus the name's length leaves out
    // what follows the name on the row.
    EXPECT_EQ(screen_text(s, 14, 3, 50).substr(0, 13 + name_of(c.record).size()),
              "His name was " + name_of(c.record))
        << c.record;
    if (c.field >= kEvent1) {
      // The events stand on rows 18 to 21 in field order. The mark after the text is part of the
      // check, so a text with extra words at its end fails: the fourth event closes with a period,
      // the others with a semicolon.
      const std::string row = screen_row(s, 18 + c.field - kEvent1);
      EXPECT_NE(row.find(" " + c.text + (c.field == kEvent4 ? "." : ";")), std::string::npos)
          << row;
    } else {
      const std::string label = c.field == kBorn ? "; Born: " : " Died: ";
      EXPECT_NE(screen_row(s, 14).find(label + c.text), std::string::npos) << c.record;
    }
  }
}

TEST(CorrectedFacts, TheDatesQuizExpectsThem) {
  for (const CorrectedField& c : kCorrected) {
    if (c.dates_seed == 0) continue;
    // The answer 0 is meant to be wrong, so that the second screen names the expected year. The
    // seed fixes the first question; if the draws made before it change, the seeds in the table
    // have to be found again.
    const auto run = run_headless(kPastTitle + "2{ENTER}{SNAP}0{ENTER}{SNAP}",
                                  {"--seed", std::to_string(c.dates_seed)});
    ASSERT_GE(run.screens.size(), 2u);
    const std::string question = screen_row(run.screens[0], 4);
    EXPECT_NE(question.find(name_of(c.record)), std::string::npos) << question;
    EXPECT_NE(question.find(c.field == kBorn ? "born" : "die"), std::string::npos) << question;
    // The expected answer is the year without its "c".
    EXPECT_EQ(screen_row(run.screens[1], 11),
              "         ==> The Correct Answer Was " + c.text.substr(c.text.size() - 4));
  }
}

TEST(CorrectedFacts, TheSearchFindsThem) {
  for (const CorrectedField& c : kCorrected) {
    std::string keys = kPastTitle + "S" + c.search + "{SNAP}";
    // One "n" for each match leaves the last match behind and brings up the totals, which the
    // second snapshot captures.
    for (int i = 0; i < c.matches; ++i) keys += "n";
    const auto run = run_headless(keys + "{SNAP}");
    ASSERT_GE(run.screens.size(), 2u) << c.search;
    const std::string& match = run.screens[0];
    EXPECT_EQ(screen_row(match, 9), "  We found Explorer " + name_of(c.record)) << c.search;
    EXPECT_EQ(screen_row(match, c.match_row), c.match_line) << c.search;
    EXPECT_EQ(screen_text(run.screens[1], 7, 1, 20), "While searching for ") << c.search;
    EXPECT_NE(
        screen_row(run.screens[1], 7).find(" We found  " + std::to_string(c.matches) + "  of  45"),
        std::string::npos)
        << screen_row(run.screens[1], 7);
  }
}

}  // namespace
}  // namespace zf::test
