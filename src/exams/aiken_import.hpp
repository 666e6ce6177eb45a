#pragma once
// Moodle's Aiken format read as a question bank: a question line, its options "A." or "A)",
// and "ANSWER: X" naming the right one.
#include <string_view>

#include "exams/question_bank.hpp"

namespace zf {

// Reads Aiken text (UTF-8). A question whose answer line is missing or names no option is
// passed over with its reason.
QuestionBank read_aiken(std::string_view text);

}  // namespace zf
