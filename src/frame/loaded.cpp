#include "frame/loaded.hpp"

#include <algorithm>

namespace zf {

bool operator==(const LoadedTest& a, const LoadedTest& b) {
  if (a.title != b.title || a.question_count != b.question_count ||
      a.choice_count != b.choice_count || a.question_order != b.question_order ||
      a.choice_order != b.choice_order || a.questions_read() != b.questions_read())
    return false;
  for (int q = 1; q <= a.questions_read(); ++q) {
    const LineList a_text = a.text_lines(q);
    const LineList b_text = b.text_lines(q);
    const LineList a_choices = a.choices(q);
    const LineList b_choices = b.choices(q);
    if (!std::equal(a_text.begin(), a_text.end(), b_text.begin(), b_text.end()) ||
        !std::equal(a_choices.begin(), a_choices.end(), b_choices.begin(), b_choices.end()))
      return false;
  }
  return true;
}

}  // namespace zf
