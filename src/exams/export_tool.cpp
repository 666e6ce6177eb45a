/*
 * Turns a test file that was read into GIFT or Aiken text and writes it out. questions_of first
 * reduces the reading to complete, trimmed UTF-8 questions with the right answer first, and gift
 * or aiken then lays them out. All of these add to one list of warnings, which export_test extends
 * with the problems that load_stoppers gives and sorts by line. run_export wraps this for the
 * command line: it reads the file, prints the warnings, writes the text and picks the exit code.
 */
#include "exams/export_tool.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <ostream>

#include "console/cp437.hpp"
#include "frame/prompts.hpp"

namespace zf {

namespace {

constexpr std::size_t kAikenLetters = 26;

// CP437 as UTF-8, each character as the screen shows it; a tab becomes a blank.
std::string utf8_of(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (const char c : cp437) {
    if (c == '\t') {
      out += ' ';
    } else {
      append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    }
  }
  return out;
}

// A complete question as both formats write it.
struct Question {
  int number = 0;
  int line = 0;
  std::string text;  // the shown text lines, trimmed and joined with a blank
  std::size_t text_lines = 0;
  std::vector<std::string> choices;  // trimmed; the right answer first
};

void warn(std::vector<TestFileProblem>& warnings, int line, std::string message) {
  warnings.push_back({line, std::move(message)});
}

// The complete questions; a question without text or right answer, and an empty choice, are
// left out, since neither format can hold them.
std::vector<Question> questions_of(const TestFileReading& r,
                                   std::vector<TestFileProblem>& warnings) {
  std::vector<Question> out;
  for (const TestFileQuestion& q : r.questions) {
    if (!q.complete) continue;
    const std::string name = "question " + std::to_string(q.number);
    Question question;
    question.number = q.number;
    // Warnings point at the question's first text line, or at its first line when it has no text.
    question.line = q.text_lines.empty() ? q.first_line : q.text_lines.front().line;
    for (const std::string& line : shown_text(q.text_lines)) {
      const std::string text = trim_blanks(line);
      if (text.empty()) continue;
      if (!question.text.empty()) question.text += ' ';
      question.text += utf8_of(text);
      // Blank lines are not counted, so a question with one real line among them brings no warning
      // about joined lines in aiken.
      ++question.text_lines;
    }
    if (question.text.empty()) {
      warn(warnings, question.line, name + " has no text; it is left out");
      continue;
    }
    bool usable = true;
    // Stops at an unusable right answer, so the later choices of a dropped question bring no
    // warnings of their own.
    for (std::size_t c = 0; c < q.choices.size() && usable; ++c) {
      const std::string choice = trim_blanks(q.choices[c].text);
      if (!choice.empty()) {
        // Later choices close up over an empty one: if choice 2 is empty, choice 3 takes its place
        // and becomes B in Aiken.
        question.choices.push_back(utf8_of(choice));
      } else if (c == 0) {
        warn(warnings, q.choices[c].line,
             "the right answer (choice 1) of " + name + " holds no text; the question is left out");
        usable = false;
      } else {
        warn(warnings, q.choices[c].line,
             "choice " + std::to_string(c + 1) + " of " + name + " holds no text and is left out");
      }
    }
    if (usable) out.push_back(std::move(question));
  }
  return out;
}

std::string gift(const TestFileReading& r, const std::vector<Question>& questions,
                 std::vector<TestFileProblem>& warnings) {
  // GIFT reads a line that starts with // as a comment, so the title is a note and no part of a
  // question.
  std::string out = "// " + utf8_of(trim_blanks(r.title.text)) + "\n\n";
  for (const Question& q : questions) {
    if (q.choices.size() == 1) {
      warn(warnings, q.line,
           "question " + std::to_string(q.number) +
               " has one choice; GIFT takes a question with one answer as short answer");
    }
    out += "::Question " + std::to_string(q.number) + "::" + gift_escaped(q.text) + " {\n";
    // The first choice is the right one and gets "=", the others "~". Escaping keeps these marks
    // from being taken for syntax when they occur in the text itself.
    for (std::size_t c = 0; c < q.choices.size(); ++c)
      out += (c == 0 ? "=" : "~") + gift_escaped(q.choices[c]) + "\n";
    out += "}\n\n";
  }
  return out;
}

// Aiken reads a line that begins with a capital, "." or ")" and a blank as a choice, and one
// that begins with "ANSWER:" as the answer.
bool reads_as_aiken_choice(const std::string& text) {
  if (text.rfind("ANSWER:", 0) == 0) return true;
  return text.size() >= 3 && text[0] >= 'A' && text[0] <= 'Z' &&
         (text[1] == '.' || text[1] == ')') && (text[2] == ' ' || text[2] == '\t');
}

std::string aiken(const TestFileReading& r, const std::vector<Question>& questions,
                  std::vector<TestFileProblem>& warnings) {
  // One warning for the whole test, placed at the choice count's own line; the cut itself is made
  // for each question below.
  if (r.choice_count > static_cast<double>(kAikenLetters)) {
    // The count is a double, so it is cast to print 30 and not 30.000000.
    warn(warnings, r.choice_item.line,
         "the choice count is " + std::to_string(static_cast<long long>(r.choice_count)) +
             "; Aiken letters run from A to Z, so the first 26 choices of each question are "
             "exported");
  }
  std::string out;
  for (const Question& q : questions) {
    const std::string name = "question " + std::to_string(q.number);
    // Aiken passes over lines shorter than two characters.
    if (q.text.size() < 2) {
      warn(warnings, q.line,
           name + " has a one-character text, which Aiken passes over; it is left out");
      continue;
    }
    if (reads_as_aiken_choice(q.text)) {
      warn(warnings, q.line, name + " begins like an Aiken choice or answer line; it is left out");
      continue;
    }
    // Joining was already done in questions_of; GIFT gets the same joined text, but the warning is
    // given for Aiken alone.
    if (q.text_lines > 1) {
      warn(warnings, q.line,
           name + " has " + std::to_string(q.text_lines) +
               " text lines, joined into one (an Aiken question has one line)");
    }
    out += q.text + "\n";
    const std::size_t shown = std::min(q.choices.size(), kAikenLetters);
    for (std::size_t c = 0; c < shown; ++c)
      out += std::string(1, static_cast<char>('A' + c)) + ". " + q.choices[c] + "\n";
    // The answer is A for each question because the right choice comes first in choices.
    out += "ANSWER: A\n\n";
  }
  return out;
}

}  // namespace

std::optional<ExportFormat> export_format_named(std::string_view name) {
  if (name == "gift") return ExportFormat::kGift;
  if (name == "aiken") return ExportFormat::kAiken;
  return std::nullopt;
}

std::string gift_escaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    // strchr also finds the terminating NUL of its list, so without the second test a NUL in the
    // text would get a backslash. "a=b" becomes "a\=b".
    if (std::strchr("~=#{}:\\", c) != nullptr && c != '\0') out += '\\';
    out += c;
  }
  return out;
}

ExportedTest export_test(const TestFileReading& reading, ExportFormat format) {
  ExportedTest e;
  // Runs before the formatter, which works on the questions it returns and adds its warnings to
  // the same list.
  const std::vector<Question> questions = questions_of(reading, e.warnings);
  e.text = format == ExportFormat::kGift ? gift(reading, questions, e.warnings)
                                         : aiken(reading, questions, e.warnings);
  const bool none = questions.empty();
  // Each stopper marks the export as partial, and its message is extended to say what became of
  // the questions.
  for (TestFileProblem stopper : load_stoppers(reading)) {
    e.partial = true;
    stopper.message += none ? "; nothing is exported" : "; the questions read before are exported";
    e.warnings.push_back(std::move(stopper));
  }
  // The sort is stable, so warnings on one line keep the order in which they were added, with a
  // stopper last.
  std::stable_sort(
      e.warnings.begin(), e.warnings.end(),
      [](const TestFileProblem& a, const TestFileProblem& b) { return a.line < b.line; });
  return e;
}

// Returns 0 for a full export, 1 for a partial one whose text is still written, and 2 when reading
// or writing failed. The output file is opened after the export is complete in memory, so an
// unreadable input leaves an existing one untouched.
int run_export(ExportFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err) {
  std::string reason;
  const auto reading = read_test_file(file, reason);
  if (!reading) {
    err << file << ": cannot read: " << reason << "\n";
    return 2;
  }
  const ExportedTest e = export_test(*reading, format);
  for (const TestFileProblem& w : e.warnings)
    err << file << ":" << w.line << ": " << w.message << "\n";
  if (out_file.empty()) {
    out << e.text;
    out.flush();
  } else {
    // Cleared so that an old error is not given as the reason when the stream fails without
    // setting errno.
    errno = 0;
    std::ofstream to(out_file, std::ios::binary | std::ios::trunc);
    if (to) to << e.text;
    // Closed by hand, since buffered bytes may be written only now and the destructor would
    // swallow the error.
    if (to) to.close();
    if (!to) {
      std::string why = errno != 0 ? std::strerror(errno) : "the write failed";
      // Lowers the first letter to suit the middle of a line: "Permission denied" becomes
      // "permission denied".
      if (!why.empty() && why[0] >= 'A' && why[0] <= 'Z') why[0] = static_cast<char>(why[0] + 32);
      err << out_file << ": cannot write: " << why << "\n";
      return 2;
    }
  }
  return e.partial ? 1 : 0;
}

}  // namespace zf
