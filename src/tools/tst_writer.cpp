#include "tools/tst_writer.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "exams/title_fit.hpp"
#include "text/cp437.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr std::size_t kMaxTextLines = 5;
constexpr std::size_t kFewestChoices = 2;
constexpr std::size_t kOnScreenChoices = 4;  // the on-screen test takes A to D
constexpr int kMostQuestions = 32767;
constexpr std::size_t kShownAnswer = 30;
constexpr std::string_view kUntitled = "Imported test";

bool is_blank_code(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x2000 && code <= 0x200A) || code == 0x202F || code == 0x3000;
}

// The plain forms of typographic characters a teacher's editor puts in.
const std::pair<char32_t, std::string_view> kPlainForms[] = {
    {0x2018, "'"},  {0x2019, "'"},  {0x201A, "'"},   {0x2032, "'"}, {0x201C, "\""}, {0x201D, "\""},
    {0x201E, "\""}, {0x2033, "\""}, {0x2010, "-"},   {0x2011, "-"}, {0x2012, "-"},  {0x2013, "-"},
    {0x2014, "-"},  {0x2212, "-"},  {0x2026, "..."}, {0x200B, ""},  {0xFEFF, ""},
};

std::optional<std::string_view> plain_form(char32_t code) {
  for (const auto& [typographic, plain] : kPlainForms) {
    if (code == typographic) return plain;
  }
  return std::nullopt;
}

std::string shown(const std::string& cp437) {
  std::string text = cp437.substr(0, kShownAnswer);
  if (cp437.size() > kShownAnswer) text += "...";
  return "\"" + cp437_to_utf8(text) + "\"";
}

// A file whose bytes hold a UTF-8 character would be read as UTF-8: such a file is written
// as the UTF-8 of its CP437 characters, which reads back as the same characters.
bool holds_utf8_character(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    const char32_t code = next_utf8(bytes, at);
    if (code >= 0x80 && (code != 0xFFFD || bytes.substr(start, at - start) == "\xEF\xBF\xBD"))
      return true;
  }
  return false;
}

std::string utf8_lines(std::string_view cp437) {
  std::string out;
  for (std::size_t at = 0; at < cp437.size();) {
    const auto end = cp437.find("\r\n", at);
    out += cp437_to_utf8(cp437.substr(at, end - at)) + "\r\n";
    at = end + 2;
  }
  return out;
}

struct Prepared {
  int line = 0;
  std::vector<std::string> text_lines;
  std::vector<std::string> choices;
};

// Why the question cannot stand in a test file; empty when it can.
std::string prepare(const BankQuestion& q, Prepared& p) {
  p.line = q.line;
  const std::string text = import_cp437(q.text);
  if (text.empty()) return "the question has no text";
  if (text.find('\\') != std::string::npos)
    return "the question text holds a backslash, which ends a question's text in a test file";
  p.text_lines = wrap_words(text, kImportLineWidth);
  if (p.text_lines.size() > kMaxTextLines)
    return "the question text takes " + std::to_string(p.text_lines.size()) + " lines of at most " +
           std::to_string(kImportLineWidth) + " characters; a test question has at most five";
  std::set<std::string> seen;
  for (const std::string& answer : q.choices) {
    std::string choice = import_cp437(answer);
    if (choice.empty()) return "an answer is empty";
    if (choice[0] == '\\')
      return "the answer " + shown(choice) +
             " begins with a backslash, which a test file reads as question text";
    if (choice.size() > kImportLineWidth)
      return "the answer " + shown(choice) + " is " + std::to_string(choice.size()) +
             " characters; a choice line holds at most " + std::to_string(kImportLineWidth);
    if (!seen.insert(upper_case(choice)).second)
      return "the answer " + shown(choice) + " stands twice";
    p.choices.push_back(std::move(choice));
  }
  if (p.choices.size() < kFewestChoices) return "one answer only; a test question needs two";
  if (p.choices.size() > kOnScreenChoices)
    return std::to_string(p.choices.size()) +
           " answers; the on-screen test takes A to D, so a test has at most four";
  return {};
}

// The most common choice count; of counts as common, the first in the bank.
std::size_t common_count(const std::vector<Prepared>& questions) {
  std::map<std::size_t, std::size_t> tally;
  for (const Prepared& p : questions) ++tally[p.choices.size()];
  std::size_t best = 0;
  for (const Prepared& p : questions) {
    const std::size_t n = p.choices.size();
    if (best == 0 || tally[n] > tally[best]) best = n;
  }
  return best;
}

std::string title_of(std::string_view title, int questions) {
  std::string text = import_cp437(title);
  std::replace(text.begin(), text.end(), '"', '\'');
  const auto limit = static_cast<std::size_t>(confirm_title_limit(questions));
  if (text.size() > limit) {
    // At a word end when one lies in the second half, else where the limit falls.
    const auto blank = text.rfind(' ', limit);
    text.resize(blank != std::string::npos && blank >= limit / 2 ? blank : limit);
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  return text.empty() ? std::string(kUntitled) : text;
}

}  // namespace

std::string import_cp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const char32_t code = next_utf8(utf8, at);
    if (is_blank_code(code)) {
      out += ' ';
    } else if (const auto plain = plain_form(code)) {
      out += *plain;
    } else if (const auto byte = unicode_to_cp437(code)) {
      out += static_cast<char>(*byte);
    } else {
      out += '?';
    }
  }
  return collapse_blanks(out);
}

WrittenTest write_test_file(const QuestionBank& bank, std::string_view title) {
  WrittenTest w;
  w.skipped = bank.skipped;
  std::vector<Prepared> usable;
  for (const BankQuestion& q : bank.questions) {
    Prepared p;
    std::string why = prepare(q, p);
    if (why.empty()) {
      usable.push_back(std::move(p));
    } else {
      w.skipped.push_back({q.line, std::move(why)});
    }
  }
  const std::size_t choices = common_count(usable);
  std::vector<const Prepared*> taken;
  for (const Prepared& p : usable) {
    if (p.choices.size() != choices) {
      w.skipped.push_back({p.line, std::to_string(p.choices.size()) + " answers; the test takes " +
                                       std::to_string(choices) +
                                       ", the count most of its questions have"});
    } else if (taken.size() == static_cast<std::size_t>(kMostQuestions)) {
      w.skipped.push_back({p.line, "the test already holds 32767 questions, the most it can"});
    } else {
      taken.push_back(&p);
    }
  }
  std::stable_sort(w.skipped.begin(), w.skipped.end(),
                   [](const BankSkip& a, const BankSkip& b) { return a.line < b.line; });
  if (taken.empty()) return w;

  w.questions = static_cast<int>(taken.size());
  w.choices = static_cast<int>(choices);
  std::string out = "\"" + title_of(title, w.questions) + "\"," + std::to_string(w.questions) +
                    "," + std::to_string(w.choices) + "\r\n";
  for (const Prepared* p : taken) {
    for (std::size_t t = 0; t < p->text_lines.size(); ++t) {
      out += "\\" + p->text_lines[t];
      out += t + 1 == p->text_lines.size() ? "\\\r\n" : "\r\n";
    }
    for (const std::string& c : p->choices) out += c + "\r\n";
  }
  w.bytes = holds_utf8_character(out) ? utf8_lines(out) : std::move(out);
  return w;
}

}  // namespace zf
