#pragma once
// The engine's rules for a typed answer, apart from the screen: the cue, the input rule of
// events questions and the judging of every category.
#include <string>
#include <string_view>

namespace zf {

// Every "-" and blank of the expected answer kept, every other character a "^".
std::string answer_cue(std::string_view expected);

// An events answer must be a piece of "1234/" ("1", "23", "4/", ...).
bool is_events_entry(std::string_view answer);

// Dates: the values of the last two characters (of the whole text when shorter), a of the
// answer and b of the expected answer, with b - 2 <= a <= b + 1. The century is ignored.
bool is_close_date(std::string_view answer, std::string_view expected);

struct Judgement {
  bool correct = false;
  bool close_enough = false;  // a dates answer accepted by is_close_date
};

// Correct when close enough (category 2 only) or equal to the expected answer apart from
// letter case; blanks, hyphens and every other character must match exactly.
Judgement judge_answer(std::string_view answer, std::string_view expected, int category);

}  // namespace zf
