#pragma once
// Moodle's GIFT format read as a question bank: the multiple-choice questions
// ("text {=right ~wrong ...}") are taken; every other kind is passed over with its reason.
#include <memory>
#include <string_view>

#include "tools/question_bank.hpp"

namespace zf {

// Reads GIFT text (UTF-8): "//" comment lines, questions parted by blank lines, $CATEGORY,
// ::name::, the escapes \= \~ \# \{ \} \: \\ \n, feedback after "#" and general feedback after
// "####" (both dropped), weights of zero ("~%0%"), and the format marks [html] [moodle]
// [markdown] [plain] of the question and of each answer, whose markup is taken out of the text.
void read_gift(std::string_view text, BankSink& sink);
QuestionBank read_gift(std::string_view text);
// The same reading, of a bank handed over in pieces.
std::unique_ptr<BankPieceReader> gift_piece_reader(BankSink& sink);

// Whether a wrong answer written so would be read with a weight ("%50%") or a format mark
// ("[plain]") in front, which are not part of its text.
bool begins_with_gift_weight(std::string_view text);
bool begins_with_gift_format_mark(std::string_view text);

}  // namespace zf
