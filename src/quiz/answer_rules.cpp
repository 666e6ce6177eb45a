/*
 * Builds the cue for an expected answer and judges typed text against it, working on the given
 * strings alone without screen or quiz state.
 */
#include "quiz/answer_rules.hpp"

#include "text/text.hpp"

namespace zf {

namespace {

// "1497-98" counts as 98; the size test keeps the subtraction from wrapping on shorter text.
double last_two_value(std::string_view text) {
  return number_of(text.size() > 2 ? text.substr(text.size() - 2) : text);
}

}  // namespace

std::string answer_cue(std::string_view expected) {
  std::string cue(expected);
  for (char& ch : cue) {
    if (ch != '-' && ch != ' ') ch = '^';
  }
  return cue;
}

bool is_events_entry(std::string_view answer) { return find_text("1234/", answer) > 0; }

// With 1497 expected, b is 97, so endings from 95 to 98 pass.
bool is_close_date(std::string_view answer, std::string_view expected) {
  const double a = last_two_value(answer);
  const double b = last_two_value(expected);
  return b - 2 <= a && a <= b + 1;
}

Judgement judge_answer(std::string_view answer, std::string_view expected, int category) {
  Judgement j;
  j.close_enough = category == 2 && is_close_date(answer, expected);
  j.correct = j.close_enough || upper_case(answer) == upper_case(expected);
  return j;
}

}  // namespace zf
