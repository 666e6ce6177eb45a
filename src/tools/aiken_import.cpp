/*
 * Turns Aiken text into questions for a BankSink, or into a reason for each question passed over.
 * AikenPieces splits every piece into lines, sorts them into answer, option and text lines and
 * calls AikenReader, which gathers one open question until an answer line closes it. The open
 * question and the line number live on between pieces, so end() has to follow the last piece: only
 * then is a question still open reported. Reading a whole text is the same path with a single
 * piece.
 */
#include "tools/aiken_import.hpp"

#include <algorithm>
#include <memory>

#include "tools/ascii_scan.hpp"

namespace zf {

namespace {

struct Option {
  char letter = 0;
  std::string text;
};

struct Pending {
  int line = 0;
  std::string text;
  // Grows but is not shortened between questions: entries from the reader's options_ on are left
  // from an earlier question and must not be read.
  std::vector<Option> options;
};

// The line without blanks, tabs or control characters at either end.
std::string_view trimmed(std::string_view line) {
  auto edge = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!line.empty() && edge(line.front())) line.remove_prefix(1);
  while (!line.empty() && edge(line.back())) line.remove_suffix(1);
  return line;
}

// The question being read keeps its room from one question to the next: its strings are
// cleared, never freed.
class AikenReader {
 public:
  explicit AikenReader(BankSink& sink) : sink_(sink) {}

  void text_line(const BankLine& line, std::string_view text) {
    // Text after an option belongs to the next question, so the open one is given up here; text
    // before any option continues the question, joined by a blank.
    if (open_ && options_ > 0) unanswered();
    if (!open_) start(line);
    if (!pending_.text.empty()) pending_.text += ' ';
    pending_.text += text;
  }

  void option_line(const BankLine& line, std::string_view text) {
    if (!open_) start(line);
    if (pending_.options.size() <= options_) pending_.options.emplace_back();
    Option& o = pending_.options[options_++];
    o.letter = text[0];
    o.text.assign(trimmed(text.substr(2)));
  }

  void answer_line(const BankLine& line, std::string_view text) {
    if (!open_) {
      sink_.skip({line.number, "an ANSWER: line without a question before it"});
      return;
    }
    // Closed before the checks, so that each return below leaves the reader ready for the next
    // question.
    open_ = false;
    const Pending& q = pending_;
    const auto options = q.options.begin() + static_cast<std::ptrdiff_t>(options_);
    // The letter is the first character after the colon, in either case: "ANSWER: b",
    // "ANSWER: B)" and "ANSWER: A - Cartier" name an option each.
    const std::string_view after = trimmed(text.substr(7));
    char first = after.empty() ? '\0' : after[0];
    if (first >= 'a' && first <= 'z') first = static_cast<char>(first - 'a' + 'A');
    const std::string letter(1, first);
    // Reports the line the question began on, not that of its answer.
    auto skip = [&](std::string why) { sink_.skip({q.line, std::move(why)}); };
    if (q.text.empty()) return skip("options without a question line before them");
    if (options_ == 0) return skip("a question without options (A. or A))");
    if (first < 'A' || first > 'Z')
      return skip("the ANSWER: line on line " + std::to_string(line.number) +
                  " names no letter A to Z");
    // Counted, not just found, because a letter used twice leaves the right option unclear. Only
    // the answer's letter matters: options A, B, B with answer A are taken.
    const auto named =
        std::count_if(q.options.begin(), options, [&](const Option& o) { return o.letter == first; });
    if (named == 0)
      return skip("ANSWER: " + std::string(letter) + " names no option of the question");
    if (named > 1) return skip("two options are lettered " + std::string(letter));
    // The texts change places with the question's strings instead of being copied: both are
    // written over before they are read again.
    BankQuestion& taken = taken_;
    taken.line = q.line;
    taken.text.swap(pending_.text);
    taken.choices.resize(options_);
    // The right option goes to place 0 and the others follow in file order: A, B, C with answer B
    // become B, A, C. Exactly one option matches by now, so next stays below options_.
    std::size_t next = 1;
    for (std::size_t o = 0; o < options_; ++o) {
      Option& option = pending_.options[o];
      taken.choices[option.letter == first ? 0 : next++].swap(option.text);
    }
    taken.clean = stands_as_is(taken.text) &&
                  std::all_of(taken.choices.begin(), taken.choices.end(),
                              [](const std::string& c) { return stands_as_is(c); });
    // The next question writes over taken_, so the sink has to take what it wants to keep during
    // this call.
    sink_.question(taken);
  }

  void end() {
    if (open_) unanswered();
  }

 private:
  void start(const BankLine& line) {
    open_ = true;
    pending_.line = line.number;
    pending_.text.clear();
    options_ = 0;
  }

  void unanswered() {
    sink_.skip({pending_.line, "the question has no ANSWER: line"});
    open_ = false;
  }

  BankSink& sink_;
  bool open_ = false;
  Pending pending_;
  std::size_t options_ = 0;  // the options of pending_ in use
  BankQuestion taken_;
};

}  // namespace

bool is_aiken_option(std::string_view line) {
  // A small letter does not count: "a. Cartier" is read as question text.
  return line.size() >= 2 && line[0] >= 'A' && line[0] <= 'Z' && (line[1] == '.' || line[1] == ')');
}

bool is_aiken_answer(std::string_view line) { return line.rfind("ANSWER:", 0) == 0; }

namespace {

class AikenPieces : public BankPieceReader {
 public:
  explicit AikenPieces(BankSink& sink) : reader_(sink) {}

  void piece(std::string_view text) override {
    BankLines lines(text, number_, !started_);
    started_ = true;
    for (BankLine line; lines.next(line);) {
      const std::string_view content = trimmed(line.text);
      // Moodle passes over lines shorter than two characters.
      if (content.size() < 2) continue;
      // At least two characters are left here, which option_line relies on when it takes text[0]
      // and substr(2).
      if (is_aiken_answer(content)) {
        reader_.answer_line(line, content);
      } else if (is_aiken_option(content)) {
        reader_.option_line(line, content);
      } else {
        reader_.text_line(line, content);
      }
    }
    // The next piece goes on counting here, so reported lines are those of the whole bank.
    number_ = lines.next_number();
  }
  int next_line() const override { return number_; }
  void end() override { reader_.end(); }

 private:
  AikenReader reader_;
  int number_ = 1;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<BankPieceReader> aiken_piece_reader(BankSink& sink) {
  return std::make_unique<AikenPieces>(sink);
}

void read_aiken(std::string_view text, BankSink& sink) {
  AikenPieces reader(sink);
  reader.piece(text);
  reader.end();
}

QuestionBank read_aiken(std::string_view text) {
  QuestionBank bank;
  BankCollector collector(bank);
  read_aiken(text, collector);
  return bank;
}

}  // namespace zf
