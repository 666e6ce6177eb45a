#pragma once
// Moodle's GIFT format read as a question bank: the multiple-choice questions
// ("text {=right ~wrong ...}") are taken; every other kind is passed over with its reason.
#include <string_view>

#include "tools/question_bank.hpp"

namespace zf {

// Reads GIFT text (UTF-8): "//" comment lines, questions parted by blank lines, $CATEGORY,
// ::name::, the escapes \= \~ \# \{ \} \: \\ \n, feedback after "#" (dropped), and the format
// marks [html] [moodle] [markdown] [plain], whose markup is taken out of the text.
QuestionBank read_gift(std::string_view text);

}  // namespace zf
