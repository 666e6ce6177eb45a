#include "tools/gift_import.hpp"

#include <algorithm>
#include <cctype>

#include "text/text.hpp"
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
// blanks.
std::string protected_text(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\\' && at + 1 < text.size()) {
      const char next = text[at + 1];
      const auto special = kSpecials.find(next);
      if (special != std::string_view::npos || next == 'n') {
        out += special != std::string_view::npos ? placeholder_of(special) : '\n';
        ++at;
        continue;
      }
    }
    const bool control = static_cast<unsigned char>(c) < 32 && c != '\n';
    out += control ? ' ' : c;
  }
  return out;
}

// The placeholders back as the characters they stand for.
std::string unescaped(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 1 && code <= kSpecials.size()) c = kSpecials[code - 1];
  }
  return out;
}

enum class Markup { kHtml, kMarkdown, kPlain };

std::string plain_text(std::string_view text, Markup markup) {
  std::string out = unescaped(text);
  if (markup != Markup::kPlain) out = plain_of_html(out);
  if (markup == Markup::kMarkdown) {
    std::string bare;
    for (std::size_t at = 0; at < out.size(); ++at) {
      if (out.compare(at, 2, "**") == 0) {
        ++at;
        continue;
      }
      bare += out[at];
    }
    out = std::move(bare);
  }
  return collapse_blanks(out);
}

struct Answer {
  bool right = false;
  std::string_view text;  // without its feedback
};

// The answers of a block that begins with "=" or "~": each "=" or "~" starts one.
std::vector<Answer> answers_of(std::string_view block) {
  std::vector<Answer> answers;
  for (std::size_t at = 0; at < block.size();) {
    const bool right = block[at] == '=';
    const auto next = block.find_first_of("=~", at + 1);
    std::string_view text = block.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    text = text.substr(0, text.find('#'));
    answers.push_back({right, trim(text)});
    at = next == std::string_view::npos ? block.size() : next;
  }
  return answers;
}

class GiftReader {
 public:
  explicit GiftReader(QuestionBank& bank) : bank_(bank) {}

  void read_block(std::vector<BankLine>& lines) {
    if (lines.empty()) return;
    const std::string_view first = trim(lines.front().text);
    if (first.rfind("$CATEGORY:", 0) == 0) {
      if (bank_.category.empty())
        bank_.category = collapse_blanks(unescaped(protected_text(first.substr(10))));
      lines.erase(lines.begin());
      if (lines.empty()) return;
    }
    line_ = lines.front().number;
    std::string joined;
    for (const BankLine& l : lines) {
      if (!joined.empty()) joined += '\n';
      joined += l.text;
    }
    read_question(protected_text(joined));
  }

 private:
  void skip(std::string why) { bank_.skipped.push_back({line_, std::move(why)}); }

  void read_question(const std::string& question) {
    std::string_view q = trim(question);
    if (q.rfind("::", 0) == 0) {
      const auto end = q.find("::", 2);
      if (end == std::string_view::npos) return skip("the question name has no closing \"::\"");
      q = trim(q.substr(end + 2));
    }
    Markup markup = Markup::kHtml;  // without a mark Moodle takes its own format, HTML
    if (!q.empty() && q.front() == '[') {
      const auto end = q.find(']');
      const std::string mark =
          end == std::string_view::npos ? std::string() : std::string(q.substr(1, end - 1));
      const std::pair<std::string_view, Markup> marks[] = {{"html", Markup::kHtml},
                                                           {"moodle", Markup::kHtml},
                                                           {"markdown", Markup::kMarkdown},
                                                           {"plain", Markup::kPlain}};
      for (const auto& [name, kind] : marks) {
        if (mark != name) continue;
        markup = kind;
        q = trim(q.substr(end + 1));
      }
    }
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
    const std::string_view inner = trim(q.substr(open + 1, first_close - open - 1));
    if (inner.find('{') != std::string_view::npos)
      return skip("an opening brace \"{\" inside the answer block");
    const std::string_view after = trim(q.substr(first_close + 1));
    if (after.find_first_of("{}") != std::string_view::npos)
      return skip("more than one answer block, or a brace after it");

    if (inner.empty()) return skip("an essay question (an empty answer block)");
    if (inner.front() == '#') return skip("a numerical question");
    const std::string truth = upper_case(trim(inner.substr(0, inner.find('#'))));
    if (truth == "T" || truth == "TRUE" || truth == "F" || truth == "FALSE")
      return skip("a true/false question");
    if (inner.front() != '=' && inner.front() != '~')
      return skip("an answer that begins without \"=\" or \"~\"");

    const std::vector<Answer> answers = answers_of(inner);
    const auto rights =
        std::count_if(answers.begin(), answers.end(), [](const Answer& a) { return a.right; });
    const bool matching = std::any_of(answers.begin(), answers.end(), [](const Answer& a) {
      return a.right && a.text.find("->") != std::string_view::npos;
    });
    const bool weighted = std::any_of(answers.begin(), answers.end(), [](const Answer& a) {
      return !a.text.empty() && a.text.front() == '%';
    });
    if (matching) return skip("a matching question");
    if (weighted) return skip("weighted answers (%...%)");
    if (rights == static_cast<long>(answers.size()))
      return skip("a short-answer question (its answers are all marked \"=\")");
    if (rights == 0) return skip("no right answer (marked \"=\")");
    if (rights > 1) return skip("several right answers");

    BankQuestion taken;
    taken.line = line_;
    std::string text(q.substr(0, open));
    if (!after.empty()) text += " _____ " + std::string(after);
    taken.text = plain_text(text, markup);
    for (const Answer& a : answers) {
      if (a.right) taken.choices.insert(taken.choices.begin(), plain_text(a.text, markup));
      if (!a.right) taken.choices.push_back(plain_text(a.text, markup));
    }
    bank_.questions.push_back(std::move(taken));
  }

  QuestionBank& bank_;
  int line_ = 0;
};

}  // namespace

QuestionBank read_gift(std::string_view text) {
  QuestionBank bank;
  GiftReader reader(bank);
  std::vector<BankLine> block;
  for (const BankLine& line : bank_lines(text)) {
    const std::string_view content = trim(line.text);
    if (content.rfind("//", 0) == 0) continue;
    if (content.empty()) {
      reader.read_block(block);
      block.clear();
      continue;
    }
    block.push_back(line);
  }
  reader.read_block(block);
  return bank;
}

}  // namespace zf
