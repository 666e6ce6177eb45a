#include "study/directions.hpp"

#include <string_view>

#include "frame/explorer_table.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

// The directions, one line each; an empty text is an empty line. The first one starts behind
// the menu's "Guess the " and wraps onto row 2.
constexpr std::string_view kDirections[] = {
    "  This program is designed to provide review activites on brief summaries",
    " of the Explorers of North America.  They include guessing by name, date,",
    " country of birth or affiliation and event in partially random combinations.",
    " You will be given clues and asked to enter a name, a date or a number.",
    "",
    "  When you enter a name, you will be provided with graphic cues as to the",
    "number of letters or spaces required.  Backspacing to correct spelling is",
    "accepted.  Only the year is required for dates.  You may also Search the data",
    "for names or dates.  You may review the data by choosing #5 from the Menu.",
    "You may obtain a multiple choice test by selecting <T>.",
    "",
    "  You may Exit the program by entering zero (0) from the Menu.",
    "",
    "  You may press </> or <ESC> for any question to return to the Menu or",
    "<@> to obtain a score or to review errors. A <?> will give you a hint.",
    "",
    "    If you wish to limit the number of Explorers corresponding letter for",
    "the Explorer group you wish to review.  For example, enter 1 if you wish to",
    "review the Spanish Explorers only; else all 45 will be used.",
    "",
    " 1=SPANISH     2=FRENCH     3=ENGLISH     4=AMERICAN     5=ALL",
};

// Groups 1 to 4 by the exact value of the entry; anything else is all explorers.
int group_of_entry(std::string_view entry) {
  const double value = number_of(entry);
  for (int group = 1; group <= 4; ++group) {
    if (value == group) return group;
  }
  return 5;
}

}  // namespace

void show_directions(Context& ctx) {
  Console& c = ctx.console;
  for (std::string_view text : kDirections) c.put_line(text);
  c.move_cursor(23, 1);
  const std::string entry = c.read_line("Enter your number (1 - 5) [5 default] and press <ENTER>");
  const GroupRange range = group_range(group_of_entry(entry));
  ctx.first_record = range.first_record;
  ctx.last_record = range.last_record;
}

}  // namespace zf
