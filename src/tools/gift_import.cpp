#include "tools/gift_import.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

#include "text/text.hpp"
#include "tools/ascii_scan.hpp"
#include "tools/html_text.hpp"

namespace zf {

namespace {

// An escaped special character stands in a question as a control byte: the bank's own control
// characters are read as blanks, so they cannot be taken for one.
constexpr std::string_view kSpecials = "=~#{}:\\";

char placeholder_of(std::size_t special) { return static_cast<char>(special + 1); }

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

std::string_view trim(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// The question with its escapes as placeholders, "\n" as a line end and control characters as
// blanks, appended to out. Runs without a backslash or a control character go whole.
void append_protected(std::string_view text, std::string& out) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t run = at;
    // Eight bytes at a time while none is a backslash or below 32.
    for (std::uint64_t x; run + 8 <= text.size(); run += 8) {
      std::memcpy(&x, text.data() + run, 8);
      const std::uint64_t slash = x ^ (kOnes * '\\');
      if ((((x - kOnes * 32) & ~x) | ((slash - kOnes) & ~slash)) & kHigh) break;
    }
    while (run < text.size() && text[run] != '\\' &&
           (static_cast<unsigned char>(text[run]) >= 32 || text[run] == '\n'))
      ++run;
    out.append(text.substr(at, run - at));
    at = run;
    if (at == text.size()) break;
    const char c = text[at];
    if (c == '\\' && at + 1 < text.size()) {
      const char next = text[at + 1];
      const auto special = kSpecials.find(next);
      if (special != std::string_view::npos || next == 'n') {
        out += special != std::string_view::npos ? placeholder_of(special) : '\n';
        at += 2;
        continue;
      }
    }
    out += c == '\\' ? '\\' : ' ';
    ++at;
  }
}

std::string protected_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_protected(text, out);
  return out;
}

// The placeholders back as the characters they stand for, in place. Most texts hold none,
// which one pass the compiler makes wide finds first.
void unescape(std::string& text) {
  unsigned char any = 0;
  for (const char c : text) any |= static_cast<unsigned char>(static_cast<unsigned char>(c - 1) < kSpecials.size());
  if (any == 0) return;
  for (char& c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 1 && code <= kSpecials.size()) c = kSpecials[code - 1];
  }
}

std::string unescaped(std::string_view text) {
  std::string out(text);
  unescape(out);
  return out;
}

enum class Markup { kHtml, kMarkdown, kPlain };

// The format mark at the start of a text, as Moodle takes one: "[" at the very start, the
// first "]" after it, and one of four names between.
struct Mark {
  Markup markup = Markup::kHtml;
  std::size_t length = 0;  // 0: the text begins with no mark
};

Mark mark_at(std::string_view text) {
  if (text.empty() || text.front() != '[') return {};
  const auto end = text.find(']');
  if (end == std::string_view::npos) return {};
  const std::string_view name = text.substr(1, end - 1);
  const std::pair<std::string_view, Markup> marks[] = {{"html", Markup::kHtml},
                                                       {"moodle", Markup::kHtml},
                                                       {"markdown", Markup::kMarkdown},
                                                       {"plain", Markup::kPlain}};
  for (const auto& [mark, kind] : marks) {
    if (name == mark) return {kind, end + 1};
  }
  return {};
}

// Markdown's emphasis taken out: a run of "*" with a non-blank after it and the next run with
// a non-blank before it ("*east*", "**east**") leave the text between; a lone "*" stays.
std::string without_emphasis(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    if (text[at] != '*') {
      const auto star = text.find('*', at);
      out.append(text.substr(at, star - at));
      at = star == std::string_view::npos ? text.size() : star;
      continue;
    }
    auto inner = text.find_first_not_of('*', at);
    if (inner == std::string_view::npos) inner = text.size();
    auto close = inner < text.size() && !is_blank(text[inner]) ? text.find('*', inner)
                                                               : std::string_view::npos;
    while (close != std::string_view::npos && is_blank(text[close - 1]))
      close = text.find('*', close + 1);
    if (close == std::string_view::npos) {
      out.append(text.substr(at, inner - at));
      at = inner;
      continue;
    }
    out += without_emphasis(text.substr(inner, close - inner));
    const auto after = text.find_first_not_of('*', close);
    at = after == std::string_view::npos ? text.size() : after;
  }
  return out;
}

// The text as it shows, into out (whose room, and spare's, is kept from one text to the next);
// true when it stands as it is (stands_as_is). One pass tells whether it holds a placeholder
// or, in HTML, a tag or an entity; most texts hold none and are copied as they stand.
bool plain_text(std::string_view text, Markup markup, std::string& out, std::string& spare) {
  out.assign(text);
  if (stands_as_is(text)) return true;
  // Eight bytes at a time: none below 8 (the placeholders), no "<" and no "&".
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  std::size_t at = 0;
  for (std::uint64_t x; at + 8 <= text.size(); at += 8) {
    std::memcpy(&x, text.data() + at, 8);
    const std::uint64_t lt = x ^ (kOnes * '<');
    const std::uint64_t amp = x ^ (kOnes * '&');
    if ((((x - kOnes * 8) & ~x) | ((lt - kOnes) & ~lt) | ((amp - kOnes) & ~amp)) & kHigh) break;
  }
  bool plain = true;
  for (std::size_t i = at; i < text.size() && plain; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    plain = c >= 8 && c != '<' && c != '&';
  }
  if (plain) {
    if (markup == Markup::kMarkdown) out = without_emphasis(out);
    return false;
  }
  unsigned char placeholder = 0;
  unsigned char markup_character = 0;
  for (const char c : text) {
    placeholder |= static_cast<unsigned char>(static_cast<unsigned char>(c - 1) < kSpecials.size());
    markup_character |= static_cast<unsigned char>((c == '<') | (c == '&'));
  }
  if (placeholder != 0) unescape(out);
  if (markup != Markup::kPlain && markup_character != 0) {
    spare.swap(out);
    plain_of_html(spare, out);
  }
  if (markup == Markup::kMarkdown) out = without_emphasis(out);
  return false;
}

struct Weight {
  std::size_t length = 0;  // 0: the text begins with no weight
  bool zero = false;
};

// A weight at the start of an answer as Moodle reads one: "%", any "-", one or two digits, an
// optional "." and more digits, "%" ("%50%", "%-33.3%", "%0%").
Weight weight_at(std::string_view text) {
  const auto digit = [&](std::size_t at) {
    return at < text.size() && text[at] >= '0' && text[at] <= '9';
  };
  if (text.empty() || text.front() != '%') return {};
  std::size_t at = 1;
  while (at < text.size() && text[at] == '-') ++at;
  const std::size_t first = at;
  while (digit(at) && at - first < 2) ++at;
  if (at == first) return {};
  if (at < text.size() && text[at] == '.') ++at;
  while (digit(at)) ++at;
  if (at >= text.size() || text[at] != '%') return {};
  const std::string_view number = text.substr(first, at - first);
  return {at + 1, number.find_first_not_of("0.") == std::string_view::npos};
}

struct Answer {
  bool right = false;
  bool weighted = false;  // a weight other than zero
  std::string_view text;  // without its weight, feedback or format mark
  Markup markup = Markup::kHtml;
};

// The answers of a multiple-choice block as Moodle splits them: each "=" starts a right one,
// each "~" a wrong one, and text before the first of them is a wrong one too. An answer takes
// the question's markup unless it has a format mark of its own.
void answers_of(std::string_view block, Markup markup, std::vector<Answer>& answers) {
  answers.clear();
  bool right = false;
  for (std::size_t at = 0;;) {
    // The next answer's start, and the first "#" before it, where the feedback begins.
    auto next = find_one_of(block, at, '=', '~', '#');
    std::size_t feedback = std::string_view::npos;
    if (next != std::string_view::npos && block[next] == '#') {
      feedback = next;
      next = find_either(block, '=', '~', next + 1);
    }
    std::string_view text = trim(block.substr(at, next - at));
    if (at > 0 || !text.empty()) {
      Answer a{right, false, text, markup};
      if (const Weight w = weight_at(text); !right && w.length > 0) {
        a.weighted = !w.zero;
        text.remove_prefix(w.length);
      }
      // A weight holds no "#": the feedback begins after it.
      if (feedback != std::string_view::npos)
        text = text.substr(0, feedback - static_cast<std::size_t>(text.data() - block.data()));
      text = trim(text);
      const Mark m = mark_at(text);
      if (m.length > 0) a.markup = m.markup;
      a.text = trim(text.substr(m.length));
      answers.push_back(a);
    }
    if (next == std::string_view::npos) break;
    right = block[next] == '=';
    at = next + 1;
  }
}

class GiftReader {
 public:
  explicit GiftReader(BankSink& sink) : sink_(sink) {}

  void read_block(const std::vector<BankLine>& lines) {
    if (lines.empty()) return;
    std::size_t first_line = 0;
    const std::string_view first = trim(lines.front().text);
    if (first.rfind("$CATEGORY:", 0) == 0) {
      sink_.category(collapse_blanks(unescaped(protected_text(first.substr(10)))));
      first_line = 1;
      if (lines.size() == 1) return;
    }
    line_ = lines[first_line].number;
    // A question on one line that stands as it is has no escape to protect: it is read where
    // it stands.
    if (lines.size() == first_line + 1 && stands_as_is(lines[first_line].text))
      return read_question(lines[first_line].text, true);
    joined_.clear();
    for (std::size_t l = first_line; l < lines.size(); ++l) {
      if (l > first_line) joined_ += '\n';
      append_protected(lines[l].text, joined_);
    }
    read_question(joined_, false);
  }

 private:
  void skip(std::string why) { sink_.skip({line_, std::move(why)}); }

  // clean: the question stands as it is (stands_as_is), and so does every part of it.
  void read_question(std::string_view question, bool clean) {
    std::string_view q = trim(question);
    if (q.rfind("::", 0) == 0) {
      // Without its closing "::" the name is no name, and what follows is the question.
      const auto end = q.find("::", 2);
      q = trim(q.substr(end == std::string_view::npos ? 2 : end + 2));
    }
    // Without a mark Moodle takes its own format, HTML.
    const Mark mark = mark_at(q);
    const Markup markup = mark.length > 0 ? mark.markup : Markup::kHtml;
    q = trim(q.substr(mark.length));
    const auto open = q.find('{');
    const auto first_close = q.find('}');
    if (open == std::string_view::npos) {
      if (first_close != std::string_view::npos)
        return skip("a closing brace \"}\" without an opening one");
      return skip("no answer block in braces: a description, not a question");
    }
    if (first_close < open) return skip("a closing brace \"}\" before the answer block");
    if (first_close == std::string_view::npos)
      return skip("the answer block has no closing brace \"}\"");
    std::string_view inner = trim(q.substr(open + 1, first_close - open - 1));
    if (inner.find('{') != std::string_view::npos)
      return skip("an opening brace \"{\" inside the answer block");
    const std::string_view after = q.substr(first_close + 1);
    if (find_either(after, '{', '}') != std::string_view::npos)
      return skip("more than one answer block, or a brace after it");
    // The general feedback goes before the answers are told apart.
    if (const auto general = inner.rfind("####"); general != std::string_view::npos)
      inner = trim(inner.substr(0, general));

    if (inner.empty()) return skip("an essay question (an empty answer block)");
    if (inner.front() == '#') return skip("a numerical question");
    if (inner.find('~') == std::string_view::npos) {
      if (inner.find('=') != std::string_view::npos && inner.find("->") != std::string_view::npos)
        return skip("a matching question");
      const std::string truth = upper_case(trim(inner.substr(0, inner.find('#'))));
      if (truth == "T" || truth == "TRUE" || truth == "F" || truth == "FALSE")
        return skip("a true/false question");
      if (inner.front() == '=')
        return skip("a short-answer question (its answers are all marked \"=\")");
      return skip("a short-answer question (no wrong answer marked \"~\")");
    }

    std::vector<Answer>& answers = answers_;
    answers_of(inner, markup, answers);
    const auto rights =
        std::count_if(answers.begin(), answers.end(), [](const Answer& a) { return a.right; });
    if (std::any_of(answers.begin(), answers.end(), [](const Answer& a) { return a.weighted; }))
      return skip("weighted answers (%...%)");
    if (rights == 0) return skip("no right answer (marked \"=\")");
    if (rights > 1) return skip("several right answers");

    // The question's strings keep their room from one question to the next: the right answer
    // first, the others in their order.
    BankQuestion& taken = taken_;
    taken.line = line_;
    // The texts are as they show when the question stands as it is: made where they go.
    std::string& text = clean ? taken.text : text_;
    text.assign(q.substr(0, open));
    // A missing word: the blank stands where the block stood, right before any punctuation.
    if (!trim(after).empty()) {
      text += "_____";
      text.append(after);
    }
    taken.choices.resize(answers.size());
    std::size_t next = 1;
    if (clean) {
      taken.clean = true;
      for (const Answer& a : answers) taken.choices[a.right ? 0 : next++].assign(a.text);
    } else {
      taken.clean = plain_text(text_, markup, taken.text, spare_);
      for (const Answer& a : answers) {
        const bool as_is =
            plain_text(a.text, a.markup, taken.choices[a.right ? 0 : next++], spare_);
        taken.clean = taken.clean && as_is;
      }
    }
    sink_.question(taken);
  }

  BankSink& sink_;
  int line_ = 0;
  std::string joined_;
  std::string text_;
  std::string spare_;
  std::vector<Answer> answers_;
  BankQuestion taken_;
};

}  // namespace

bool begins_with_gift_weight(std::string_view text) { return weight_at(text).length > 0; }

bool begins_with_gift_format_mark(std::string_view text) { return mark_at(text).length > 0; }

namespace {

// The bank's lines to the reader a block at a time; a block that goes on in the next piece
// keeps its lines here until it ends.
class GiftPieces : public BankPieceReader {
 public:
  explicit GiftPieces(BankSink& sink) : reader_(sink) {}

  void piece(std::string_view text) override {
    BankLines lines(text, number_, !started_);
    started_ = true;
    for (BankLine line; lines.next(line);) {
      const std::string_view content = trim(line.text);
      if (content.rfind("//", 0) == 0) continue;
      if (content.empty()) {
        reader_.read_block(block_);
        block_.clear();
        continue;
      }
      block_.push_back(line);
    }
    number_ = lines.next_number();
    if (!block_.empty()) keep_block();
  }
  int next_line() const override { return number_; }
  void end() override {
    reader_.read_block(block_);
    block_.clear();
  }

 private:
  void keep_block() {
    std::vector<std::string> copies;
    copies.reserve(block_.size());
    for (const BankLine& line : block_) copies.emplace_back(line.text);
    kept_.swap(copies);
    for (std::size_t l = 0; l < block_.size(); ++l) block_[l].text = kept_[l];
  }

  GiftReader reader_;
  std::vector<BankLine> block_;
  std::vector<std::string> kept_;
  int number_ = 1;
  bool started_ = false;
};

}  // namespace

std::unique_ptr<BankPieceReader> gift_piece_reader(BankSink& sink) {
  return std::make_unique<GiftPieces>(sink);
}

void read_gift(std::string_view text, BankSink& sink) {
  GiftPieces reader(sink);
  reader.piece(text);
  reader.end();
}

QuestionBank read_gift(std::string_view text) {
  QuestionBank bank;
  BankCollector collector(bank);
  read_gift(text, collector);
  return bank;
}

}  // namespace zf
