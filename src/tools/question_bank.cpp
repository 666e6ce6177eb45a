/*
 * Splits a bank's text into numbered lines, finds the first line that is not UTF-8, and gathers a
 * bank's category and questions with their blanks tidied. Lines are views into the caller's text,
 * which must outlive them, while gathered questions hold their own strings. The line walker and
 * the UTF-8 check both end a line at LF, CR LF or a lone CR, so their numbers agree.
 */
#include "tools/question_bank.hpp"

#include <cstdint>
#include <cstring>

#include "text/cp437.hpp"

namespace zf {

// An empty name leaves the place open, so the first name that is not empty is kept.
void BankCollector::category(std::string_view name) {
  if (bank_.category.empty()) bank_.category = name;
}

void BankCollector::question(const BankQuestion& q) {
  BankQuestion& kept = bank_.questions.emplace_back();
  kept.line = q.line;
  kept.text = collapse_blanks(q.text);
  for (const std::string& c : q.choices) kept.choices.push_back(collapse_blanks(c));
}

BankLines::BankLines(std::string_view text, int first_number, bool bank_start)
    : text_(text), number_(first_number) {
  if (bank_start && text_.substr(0, 3) == "\xEF\xBB\xBF") text_.remove_prefix(3);
  // Looked up once here, so that next() skips the CR search on every line of a text without one.
  carriage_returns_ = std::memchr(text_.data(), '\r', text_.size()) != nullptr;
}

bool BankLines::next(BankLine& line) {
  if (at_ >= text_.size()) return false;
  const char* start = text_.data() + at_;
  const std::size_t left = text_.size() - at_;
  // A line feed is looked for first, as most banks end their lines so; a CR before it ends
  // the line there.
  const void* lf = std::memchr(start, '\n', left);
  const std::size_t lf_at = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start)
                               : left;
  // The search stops at the LF, so a CR of a later line is not taken: "a\rb\n" gives "a", then
  // "b".
  const void* cr = carriage_returns_ ? std::memchr(start, '\r', lf_at) : nullptr;
  const std::size_t end = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - start)
                             : lf_at;
  line = {number_++, text_.substr(at_, end)};
  at_ += end;
  if (at_ < text_.size()) {
    // CR LF is stepped over as one line end; a line end that closes the text adds no empty line
    // after it.
    if (text_[at_] == '\r' && at_ + 1 < text_.size() && text_[at_ + 1] == '\n') ++at_;
    ++at_;
  }
  return true;
}

int bank_line_count(std::string_view text) {
  BankLines lines(text);
  int count = 0;
  for (BankLine line; lines.next(line);) ++count;
  return count;
}

int first_line_not_utf8(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // Thirty-two bytes of ASCII at a time, then eight.
    if (at + 32 <= text.size()) {
      // Copied out with memcpy because the text may not be aligned for 64-bit reads.
      std::uint64_t words[4];
      std::memcpy(words, text.data() + at, sizeof words);
      if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
        at += 32;
        continue;
      }
    }
    if (at + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + at, 8);
      if ((word & 0x8080808080808080ULL) == 0) {
        at += 8;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    const std::size_t length = utf8_length_at(text, at);
    if (length == 0) {
      // The line of the bad byte: one more than the line ends before it.
      int line = 1;
      for (std::size_t i = 0; i < at; ++i) {
        // A CR LF pair is counted at its LF. Reading i + 1 stays in range, as i is below at.
        if (text[i] == '\n' || (text[i] == '\r' && text[i + 1] != '\n')) ++line;
      }
      return line;
    }
    at += length;
  }
  return 0;
}

std::string collapse_blanks(std::string_view text) {
  const auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    while (at < text.size() && blank(text[at])) ++at;
    std::size_t end = at;
    while (end < text.size() && !blank(text[end])) ++end;
    if (end == at) break;
    // The space goes before each later word, so blanks at either end vanish: " a \t b " becomes "a
    // b".
    if (!out.empty()) out += ' ';
    out.append(text.substr(at, end - at));
    at = end;
  }
  return out;
}

}  // namespace zf
