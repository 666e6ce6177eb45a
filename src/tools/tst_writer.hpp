#pragma once
// A question bank written as a test file of the program's own: CP437, CR LF, a quoted title
// and the two counts, then each question's text lines and its choices, the right one first.
// What the file could not hold is left out, each question with its reason, so the file loads
// and --check finds nothing in it.
#include <string>
#include <string_view>
#include <vector>

#include "tools/question_bank.hpp"

namespace zf {

// A text line of a question as long as the printed forms hold without a break.
inline constexpr std::size_t kImportLineWidth = 74;

struct WrittenTest {
  std::string bytes;  // the whole file; empty when no question could be taken
  int questions = 0;
  int choices = 0;
  std::vector<BankSkip> skipped;  // the bank's and the writer's, in the order of their lines
};

// Writes the bank's questions under the title (UTF-8), cut to what the confirmation screen
// shows. The most common choice count is the test's; a question with another is left out.
WrittenTest write_test_file(const QuestionBank& bank, std::string_view title);

// Text as CP437 on one line: blanks for line ends, tabs and control characters, the common
// typographic quotes and dashes as their plain forms, "?" for what CP437 lacks.
std::string import_cp437(std::string_view utf8);

}  // namespace zf
