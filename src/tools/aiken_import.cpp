#include "tools/aiken_import.hpp"

#include <algorithm>
#include <optional>

namespace zf {

namespace {

struct Option {
  char letter = 0;
  std::string text;
};

struct Pending {
  int line = 0;
  std::string text;
  std::vector<Option> options;
};

// The line without blanks, tabs or control characters at either end.
std::string_view trimmed(std::string_view line) {
  auto edge = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!line.empty() && edge(line.front())) line.remove_prefix(1);
  while (!line.empty() && edge(line.back())) line.remove_suffix(1);
  return line;
}

// Control characters read as blanks, and runs of blanks as one.
std::string clean(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) < 32) c = ' ';
  }
  return collapse_blanks(out);
}

class AikenReader {
 public:
  explicit AikenReader(QuestionBank& bank) : bank_(bank) {}

  void text_line(const BankLine& line, std::string_view text) {
    if (pending_ && !pending_->options.empty()) unanswered();
    if (!pending_) pending_ = Pending{line.number, {}, {}};
    if (!pending_->text.empty()) pending_->text += ' ';
    pending_->text += clean(text);
  }

  void option_line(const BankLine& line, std::string_view text) {
    if (!pending_) pending_ = Pending{line.number, {}, {}};
    pending_->options.push_back({text[0], clean(text.substr(2))});
  }

  void answer_line(const BankLine& line, std::string_view text) {
    if (!pending_) {
      bank_.skipped.push_back({line.number, "an ANSWER: line without a question before it"});
      return;
    }
    const Pending q = std::move(*pending_);
    pending_.reset();
    const std::string_view letter = trimmed(text.substr(7));
    auto skip = [&](std::string why) { bank_.skipped.push_back({q.line, std::move(why)}); };
    if (q.text.empty()) return skip("options without a question line before them");
    if (q.options.empty()) return skip("a question without options (A. or A))");
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'Z')
      return skip("the ANSWER: line on line " + std::to_string(line.number) +
                  " names no letter A to Z");
    const auto named = std::count_if(q.options.begin(), q.options.end(),
                                     [&](const Option& o) { return o.letter == letter[0]; });
    if (named == 0)
      return skip("ANSWER: " + std::string(letter) + " names no option of the question");
    if (named > 1) return skip("two options are lettered " + std::string(letter));
    BankQuestion taken;
    taken.line = q.line;
    taken.text = q.text;
    for (const Option& o : q.options) {
      if (o.letter == letter[0]) taken.choices.insert(taken.choices.begin(), o.text);
      if (o.letter != letter[0]) taken.choices.push_back(o.text);
    }
    bank_.questions.push_back(std::move(taken));
  }

  void end() {
    if (pending_) unanswered();
  }

 private:
  void unanswered() {
    bank_.skipped.push_back({pending_->line, "the question has no ANSWER: line"});
    pending_.reset();
  }

  QuestionBank& bank_;
  std::optional<Pending> pending_;
};

}  // namespace

bool is_aiken_option(std::string_view line) {
  return line.size() >= 3 && line[0] >= 'A' && line[0] <= 'Z' &&
         (line[1] == '.' || line[1] == ')') && (line[2] == ' ' || line[2] == '\t');
}

bool is_aiken_answer(std::string_view line) { return line.rfind("ANSWER:", 0) == 0; }

QuestionBank read_aiken(std::string_view text) {
  QuestionBank bank;
  AikenReader reader(bank);
  for (const BankLine& line : bank_lines(text)) {
    const std::string_view content = trimmed(line.text);
    // Moodle passes over lines shorter than two characters.
    if (content.size() < 2) continue;
    if (is_aiken_answer(content)) {
      reader.answer_line(line, content);
    } else if (is_aiken_option(content)) {
      reader.option_line(line, content);
    } else {
      reader.text_line(line, content);
    }
  }
  reader.end();
  return bank;
}

}  // namespace zf
