#pragma once
// Moodle's Aiken format read as a question bank: a question line, its options "A." or "A)",
// and "ANSWER: X" naming the right one.
#include <memory>
#include <string_view>

#include "tools/question_bank.hpp"

namespace zf {

// Reads Aiken text (UTF-8). A question whose answer line is missing or names no option is
// passed over with its reason.
void read_aiken(std::string_view text, BankSink& sink);
QuestionBank read_aiken(std::string_view text);
// The same reading, of a bank handed over in pieces.
std::unique_ptr<BankPieceReader> aiken_piece_reader(BankSink& sink);

// True for a line read as an option (a capital letter and "." or ")", a blank after it or not:
// "A. Cartier", "B)Cabot") or as the answer line ("ANSWER:"): a question text the export
// writes must not read so.
bool is_aiken_option(std::string_view line);
bool is_aiken_answer(std::string_view line);

}  // namespace zf
