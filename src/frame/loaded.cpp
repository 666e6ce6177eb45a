/*
 * Compares two loaded tests and settles a test's text in place. Reading a line through text_lines
 * or choices settles the text first, so the comparison sees lines whose leading blanks are already
 * at their ends.
 */
#include "frame/loaded.hpp"

#include <algorithm>

#include "system/sha256.hpp"
#include "text/left_justify.hpp"

namespace zf {

bool operator==(const LoadedTest& a, const LoadedTest& b) {
  if (a.title != b.title || a.question_count != b.question_count ||
      a.choice_count != b.choice_count || a.question_order != b.question_order ||
      a.choice_order != b.choice_order || a.questions_read() != b.questions_read() ||
      a.keeps_originals() != b.keeps_originals() || a.original_title != b.original_title)
    return false;
  // The counts found equal above let b be read with a's q and c.
  for (int q = 1; q <= a.questions_read(); ++q) {
    const LineList a_text = a.text_lines(q);
    const LineList b_text = b.text_lines(q);
    const LineList a_choices = a.choices(q);
    const LineList b_choices = b.choices(q);
    if (!std::equal(a_text.begin(), a_text.end(), b_text.begin(), b_text.end()) ||
        !std::equal(a_choices.begin(), a_choices.end(), b_choices.begin(), b_choices.end()))
      return false;
    if (!a.keeps_originals()) continue;
    for (int c = 1; c <= a.choice_count; ++c) {
      if (a.original_choice(q, c) != b.original_choice(q, c)) return false;
    }
    if (a.original_text_lines(q) != b.original_text_lines(q)) return false;
  }
  return true;
}

void LoadedTest::settle_lines() const {
  settled_ = true;
  // The digest must come first: the moves below rewrite these same bytes unless the text was
  // converted.
  if (want_digest_) file_sha256_ = sha256_hex(text_.view());
  char* const data = (is_converted_ ? converted_ : text_).data();
  const auto choices = static_cast<std::size_t>(choice_count);
  for (std::size_t q = 0; q + 1 < first_.size(); ++q) {
    for (std::size_t i = first_[q]; i < first_[q + 1]; ++i) {
      const Place p = places_[i];
      if (LineList::blanks(p) == 0) continue;
      // A text line's backslash stands just before its place.
      const std::size_t backslash = i - first_[q] >= choices ? 1 : 0;
      // With 2 blanks, "  \abc" at 100 becomes "\abc  ", so the place at 101, length 5, reads "abc
      // ".
      left_justify(data + LineList::start(p) - backslash, LineList::length(p) + backslash);
    }
  }
}

}  // namespace zf
