// The search rules without a screen: which records a key finds in each area, and the
// checks of the area choice, the key and the logic entry.
#include "study/search_match.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_fixture.hpp"
#include "text/text.hpp"

namespace zf {
namespace {

// Tests the search rules as plain function calls on the table that ConsoleFixture loads. The
// helper upper-cases the key, asks match_record about records 1 to last and collects the hits in
// ascending order, so expected lists must be ascending too. The entry checks compare return
// values: area 0 means refused, an empty message means the key is accepted, and '=' is the logic
// for an entry that is not understood.
std::vector<int> records_found(const ExplorerTable& table, int area, const std::string& key,
                               char logic = '=', int last = 45) {
  std::vector<int> found;
  for (int r = 1; r <= last; ++r) {
    if (match_record(table, r, area, upper_case(key), logic).matches) found.push_back(r);
  }
  return found;
}

// Both ends are included: range(25, 33) gives nine records.
std::vector<int> range(int first, int last) {
  std::vector<int> out;
  for (int r = first; r <= last; ++r) out.push_back(r);
  return out;
}

TEST(SearchMatch, RecordsFoundByArea) {
  test::ConsoleFixture f;
  const ExplorerTable& table = f.ctx().table;
  struct Case {
    int area;
    std::string key;
    char logic;
    std::vector<int> records;
  };
  // Dates are ordered as text, not as numbers: "1460" lies below "15", though no year is below the
  // number 15. An unknown date "?" sorts after the digits, so records 2, 8, 13 and 28 turn up both
  // for "?" and for births above "1800". Only the field loses its leading "c", not the key, so
  // "c1460" finds nothing while "1460" finds record 1.
  const Case cases[] = {
      {kAreaName, "smith", '=', {27, 41}},
      {kAreaName, "SMITH", '>', {27, 41}},  // the logic counts for dates only
      {kAreaName, "de", '=', {1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 13, 16, 21, 30, 33, 41}},
      {kAreaName, "smith ", '=', {}},  // a trailing blank stays part of the key
      {kAreaBirthplace, "italy", '=', {14, 21, 25}},
      {kAreaRepresented, "eng", '=', range(25, 33)},
      {kAreaBorn, "1798", '=', {41, 42, 43}},
      {kAreaBorn, "c1460", '=', {}},
      {kAreaBorn, "1460", '=', {1}},
      {kAreaBorn, "1800", '>', {2, 8, 13, 28, 44, 45}},
      {kAreaBorn, "15", '<', {1, 3, 5, 14, 15, 25}},
      {kAreaBorn, "?", '=', {2, 8, 13, 28}},
      {kAreaDied, "1820", '=', {30, 34}},
      {kAreaDied, "1528", '=', {3, 14}},  // "c1528" compares by its last four characters
      {kAreaDied, "1870", '>', {2, 8, 13, 42, 43, 44, 45}},
      {kAreaActive, "1803", '=', {36, 37, 39}},
      {kAreaEvents, "gold", '=', {27, 42}},
      {kAreaEvents, "zzz", '=', {}},
      {kAreaName, "%$#", '=', {}},
      {kAreaRepresented, "usa/", '=', {31}},  // other punctuation is searched as typed
      {kAreaActive, "-1", '=', {1, 9, 16, 24, 28, 31, 32, 39, 40, 42}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(records_found(table, c.area, c.key, c.logic), c.records)
        << "area " << c.area << " key '" << c.key << "' logic " << c.logic;
  }
}

TEST(SearchMatch, TheFirstEventHoldingTheKeyIsReported) {
  test::ConsoleFixture f;
  const ExplorerTable& table = f.ctx().table;
  for (int r : {27, 42}) {
    const SearchHit hit = match_record(table, r, kAreaEvents, "GOLD", '=');
    // The event field is used only after the hit is confirmed.
    ASSERT_TRUE(hit.matches) << r;
    EXPECT_NE(upper_case(table.field(r, hit.event_field)).find("GOLD"), std::string::npos);
    // Events before the reported one must not hold the key; the loop is empty when the first event
    // is the hit.
    for (int e = kEvent1; e < hit.event_field; ++e)
      EXPECT_EQ(upper_case(table.field(r, e)).find("GOLD"), std::string::npos) << r;
  }
  // Record 15's first event holds "ST LAWRENCE" and so does its second.
  EXPECT_EQ(match_record(table, 15, kAreaEvents, "ST LAWRENCE", '=').event_field, kEvent1);
}

// The last four characters are kept, so "c1460" gives "1460". The shorter "c16" stays whole and
// comes back in upper case.
TEST(SearchMatch, YearTextOfADateField) {
  EXPECT_EQ(search_year_text("c1460"), "1460");
  EXPECT_EQ(search_year_text("1521"), "1521");
  EXPECT_EQ(search_year_text("?"), "?");
  EXPECT_EQ(search_year_text("c16"), "C16");
  EXPECT_EQ(search_year_text(""), "");
}

TEST(SearchMatch, AreaChoice) {
  struct Case {
    const char* entry;
    int area;
  };
  // Only a single digit from 1 to 7 is taken. A valid first digit is not enough ("34", "1a"), and
  // blanks around the digit are not trimmed here.
  const Case cases[] = {{"1", 1},  {"4", 4}, {"7", 7},  {"0", 0},       {"8", 0},  {"12", 0},
                        {"34", 0}, {"x", 0}, {"1a", 0}, {"1234567", 0}, {" 3", 0}, {"3 ", 0}};
  for (const Case& c : cases) EXPECT_EQ(search_area_of(c.entry), c.area) << c.entry;
}

TEST(SearchMatch, KeyChecksInTheirOrder) {
  struct Case {
    std::string key;
    std::string message;
  };
  const std::string empty = "You must enter something to look for!";
  const std::string comma = "No punctuation, PLEASE!";
  const std::string too_long = "Your search string is too long. A 20 char limit please.";
  // The 21 commas break two rules and get the punctuation message, so that check precedes the
  // length check. Twenty characters pass and 21 do not.
  const Case cases[] = {
      {"", empty},
      {" ", empty},
      {"  ", ""},
      {",", comma},
      {std::string(21, ','), comma},
      {std::string(20, 'a'), ""},
      {std::string(21, 'a'), too_long},
      {"smith", ""},
      {"o'brien-st.john?", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(search_key_refusal(c.key), c.message) << c.key;
  EXPECT_EQ(too_long.size(), 55u);
}

TEST(SearchMatch, LogicEntry) {
  struct Case {
    const char* entry;
    char logic;
  };
  // In these cases the first character counts when the entry is a continuous piece of "<>=": ">="
  // gives '>' and "<>" gives '<'. Entries such as "><", ">>" and ">x" are no such piece and fall
  // back to '='.
  const Case cases[] = {{"", '='},   {"=", '='},   {">", '>'}, {"<", '<'},  {"<>", '<'},
                        {">=", '>'}, {"<>=", '<'}, {"x", '='}, {">x", '='}, {"=>", '='},
                        {"><", '='}, {" >", '='},  {">>", '='}};
  for (const Case& c : cases) EXPECT_EQ(search_logic_of(c.entry), c.logic) << c.entry;
}

}  // namespace
}  // namespace zf
