#include "exams/title_fit.hpp"

#include "text/cp437.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

// The confirmation line: " The number of questions for ( " TITLE " ) are (" COUNT ") and"
// from column 5, COUNT as put_number writes it; the frame stands at column 75.
constexpr int kLineStart = 5;
constexpr int kFrameColumn = 75;
constexpr int kFixedText = 31 + 8 + 5;
constexpr int kTwoDigitCount = 4;
constexpr int kFormSuffix = 7;  // " Form A"

}  // namespace

int confirm_title_limit(double question_count) {
  const int count = static_cast<int>(number_text(question_count).size()) + 1;
  const int shown = count < kTwoDigitCount ? kTwoDigitCount : count;
  return kFrameColumn - kLineStart - kFixedText - shown;
}

std::vector<std::string> title_fit_warnings(std::string_view title, double question_count) {
  std::vector<std::string> warnings;
  const int length = static_cast<int>(title.size());
  const int limit = confirm_title_limit(question_count);
  if (length > limit) {
    warnings.push_back("the title is " + std::to_string(length) +
                       " characters; the confirmation screen shows at most " +
                       std::to_string(limit));
  }
  if (length > kFormTitleLimit) {
    warnings.push_back("the form title \"" + cp437_to_utf8(title) + " Form A\" is " +
                       std::to_string(length + kFormSuffix) +
                       " characters, so a printed page puts \"Page\" on a line of its own; a "
                       "title of at most " +
                       std::to_string(kFormTitleLimit) + " keeps it beside");
  }
  return warnings;
}

}  // namespace zf
