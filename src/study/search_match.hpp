#pragma once
// The rules of the search mode that need no screen: the area choice, the key checks, the
// logic entry and whether a record matches.
#include <string>
#include <string_view>

#include "frame/explorer_table.hpp"

namespace zf {

// The areas of the search menu, by their menu numbers.
enum SearchArea : int {
  kAreaName = 1,
  kAreaBirthplace = 2,
  kAreaRepresented = 3,
  kAreaBorn = 4,
  kAreaDied = 5,
  kAreaActive = 6,
  kAreaEvents = 7,
};

// The area typed at the menu, 1 to 7, or 0 when the entry is refused.
int search_area_of(std::string_view entry);

// The message that refuses a search key, or the empty text when the key is taken.
std::string_view search_key_refusal(std::string_view key);

// The logic of a date search: the entry's first character when the entry is a piece of
// "<>=", else "=".
char search_logic_of(std::string_view entry);

// The text a date field is compared by: "?" as it stands, else its last four characters,
// upper-cased.
std::string search_year_text(std::string_view field);

struct SearchHit {
  bool matches = false;
  int event_field = -1;  // events area: the field of the first event holding the key
};

// Whether the record matches the upper-cased key in the area; the logic counts for the date
// areas only.
SearchHit match_record(const ExplorerTable& table, int record, int area, std::string_view key,
                       char logic);

}  // namespace zf
