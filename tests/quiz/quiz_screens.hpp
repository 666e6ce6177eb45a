#pragma once
// Shared pieces of the quiz screen tests: key scripts into a quiz and CP437 glyphs as the
// screen dump shows them.
#include <string>

#include "frame/explorer_data.hpp"
#include "support/headless_run.hpp"
#include "text/cp437.hpp"

namespace zf::test {

// From the title screen into the quiz of a main-menu key, past the introduction's pause.
inline std::string into_quiz(const std::string& menu_key) {
  return kPastTitle + menu_key + "{ENTER}";
}

// CP437 text as it reads in a printed screen.
inline std::string shown(const std::string& cp437) { return cp437_to_utf8(cp437); }
inline std::string glyphs(int code, int count) {
  return cp437_to_utf8(std::string(count, static_cast<char>(code)));
}

// " ** " + one of the ten praise words + " **".
inline bool is_praise_line(const std::string& text) {
  for (std::string_view word : kPraiseWords) {
    if (text == " ** " + std::string(word) + " **") return true;
  }
  return false;
}

// The text of a record's field, from the table the program is built with.
inline std::string field_text(int record, int index) {
  return std::string(kExplorerData.at(record - 1).fields.at(index));
}

inline std::string repeat(const std::string& keys, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += keys;
  return out;
}

}  // namespace zf::test
