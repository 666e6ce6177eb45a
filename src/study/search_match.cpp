/*
 * Decides what the search mode accepts and which records match, without touching the screen. The
 * entry helpers turn typed text into an area, a refusal or a logic sign, and match_record then
 * applies them to one record. Name, place, span and event fields match when they contain the key,
 * while the two dates are compared as text with the logic sign.
 */
#include "study/search_match.hpp"

#include "text/text.hpp"

namespace zf {

namespace {

int field_of_area(int area) {
  switch (area) {
    case kAreaName:
      return kName;
    case kAreaBirthplace:
      return kBirthplace;
    case kAreaRepresented:
      return kRepresented;
    case kAreaBorn:
      return kBorn;
    case kAreaDied:
      return kDied;
    // Stands for the active span. The events area does not get here, because match_record handles
    // its four fields itself.
    default:
      return kActive;
  }
}

// Only the field is upper-cased, so the key must already be. An empty key would be found in every
// field, which is why search_key_refusal turns it away earlier.
bool contains(std::string_view field, std::string_view key) {
  return upper_case(field).find(key) != std::string::npos;
}

// Texts compare by character code; a text that starts another is the smaller.
bool date_matches(std::string_view key, std::string_view value, char logic) {
  // The key is on the left, so the signs look reversed: key "1500" against value "1506" gives a
  // negative order, and ">" then matches the higher value.
  const int order = key.compare(value);
  switch (logic) {
    case '>':
      return order < 0;
    case '<':
      return order > 0;
    default:
      return order == 0;
  }
}

}  // namespace

int search_area_of(std::string_view entry) {
  if (entry.empty() || find_text("1234567", entry) == 0) return 0;
  const double value = number_of(entry);
  // A run such as "12" is also a piece of "1234567", so it passes the first test and is refused
  // here as 12, while "3" gives 3.
  return value > 7 ? 0 : static_cast<int>(value);
}

std::string_view search_key_refusal(std::string_view key) {
  if (key.empty() || key == " ") return "You must enter something to look for!";
  if (key.find(',') != std::string_view::npos) return "No punctuation, PLEASE!";
  if (key.size() > 20) return "Your search string is too long. A 20 char limit please.";
  return {};
}

char search_logic_of(std::string_view entry) {
  if (entry.empty() || find_text("<>=", entry) == 0) return '=';
  // An entry of ">=" is a piece of the list and gives ">", while "=>" is not one and gives "=".
  return entry.front();
}

std::string search_year_text(std::string_view field) {
  if (field == "?") return "?";
  // "12 Oct 1492" has 11 characters, so the text from position 7 on is taken: "1492". A field of
  // four characters or fewer is used whole.
  return upper_case(field.size() > 4 ? field.substr(field.size() - 4) : field);
}

SearchHit match_record(const ExplorerTable& table, int record, int area, std::string_view key,
                       char logic) {
  SearchHit hit;
  if (area == kAreaEvents) {
    // Relies on the event fields being numbered in a row. The first one that holds the key ends
    // the loop.
    for (int field = kEvent1; field <= kEvent4; ++field) {
      if (contains(table.field(record, field), key)) {
        hit.matches = true;
        hit.event_field = field;
        break;
      }
    }
  } else if (area == kAreaBorn || area == kAreaDied) {
    hit.matches =
        date_matches(key, search_year_text(table.field(record, field_of_area(area))), logic);
  } else {
    hit.matches = contains(table.field(record, field_of_area(area)), key);
  }
  return hit;
}

}  // namespace zf
