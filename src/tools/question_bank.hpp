#pragma once
// A teacher's question bank read from Moodle's GIFT or Aiken format: the multiple-choice
// questions it holds, each with its right answer first, and why any other was passed over.
#include <string>
#include <string_view>
#include <vector>

namespace zf {

struct BankQuestion {
  int line = 0;                      // where the question starts in the bank
  std::string text;                  // UTF-8, blanks between words
  std::vector<std::string> choices;  // UTF-8; the right answer first
};

struct BankSkip {
  int line = 0;
  std::string why;
};

struct QuestionBank {
  std::string category;  // the first category the bank names, as written
  std::vector<BankQuestion> questions;
  std::vector<BankSkip> skipped;
};

// A line of a bank and its 1-based number.
struct BankLine {
  int number = 0;
  std::string_view text;
};

// The lines of a bank: a UTF-8 byte order mark dropped; CR LF, LF or CR ends a line.
std::vector<BankLine> bank_lines(std::string_view text);

// Runs of blanks, tabs and line ends as one blank, none at either end.
std::string collapse_blanks(std::string_view text);

}  // namespace zf
