/*
 * Checks a test file and lists what keeps it from loading or makes it read or show otherwise than
 * it was written, each problem with its line. run_check first streams the file, with CheckSink
 * checking each question as it comes; if that fails, it reads the file whole and check_test_file
 * walks the result. Both ways meet in check_reading, which adds the problems of bytes, items,
 * title and counts and sorts them all by line. ShapeCounter works out the questions from the lines
 * alone, so that the counts the file states can be held against them.
 */
#include "tools/check_tool.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <span>
#include <sstream>

#include "exams/title_fit.hpp"
#include "frame/prompts.hpp"
#include "text/cp437.hpp"
#include "text/rounding.hpp"
#include "text/text.hpp"
#include "tools/tool_reading.hpp"

namespace zf {

namespace {

constexpr std::size_t kMaxTextLines = 5;
// A double, like the counts it is compared with. Ten choices are still accepted, with a warning;
// load_stoppers sets the upper limit.
constexpr double kMaxKeyDigits = 9;

std::string count_text(double value) {
  // The cast is defined only for values a long long can hold, so larger ones, and NaN, which fails
  // the comparison, go through the stream: 1e20 shows as "1e+20".
  if (std::fabs(value) < 1e15) return std::to_string(static_cast<long long>(value));
  std::ostringstream text;
  text << value;
  return text.str();
}

std::string number(std::size_t n) { return std::to_string(n); }

// Takes one optional sign and then digits only: "+12" passes, while "12.0", "-" and an item of
// blanks do not. The size of the number is not looked at.
bool is_whole_number(const std::string& item) {
  const std::string text = trim_blanks(item);
  std::size_t at = text.rfind('+', 0) == 0 || text.rfind('-', 0) == 0 ? 1 : 0;
  if (at >= text.size()) return false;
  for (; at < text.size(); ++at) {
    if (text[at] < '0' || text[at] > '9') return false;
  }
  return true;
}

// Leading blanks, then a digit, or a sign or point before one: number_of finds a number there.
bool starts_numeric(const std::string& item) {
  // "-.5" passes; "-", "." and ".-5" do not, since a digit has to follow the optional sign and
  // point directly.
  const std::string text = trim_blanks(item);
  std::size_t at = 0;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  if (at < text.size() && text[at] == '.') ++at;
  return at < text.size() && text[at] >= '0' && text[at] <= '9';
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// An item of the file as a message shows it: up to its first control character, in UTF-8.
std::string shown_item(const std::string& item) {
  std::string text = trim_blanks(item);
  // The cast keeps bytes above 127, the accented letters, from counting as negative and so as
  // control characters. The cut comes before the conversion to UTF-8, while each character is
  // still one byte.
  const auto control = std::find_if(text.begin(), text.end(),
                                    [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (control != text.end()) {
    text.erase(control, text.end());
    text += "...";
  }
  return quoted(cp437_to_utf8(text));
}

// The problems in the order they were found. That order survives the final sort for problems of
// the same line, so the order in which the checks run decides how their messages follow one
// another.
class Problems {
 public:
  void add(int line, std::string message) { list_.push_back({line, std::move(message)}); }
  void add(const std::vector<TestFileProblem>& more) {
    list_.insert(list_.end(), more.begin(), more.end());
  }
  bool empty() const { return list_.empty(); }
  // Hands every problem on to other, in order, and keeps none.
  void move_into(Problems& other) {
    for (TestFileProblem& problem : list_) other.list_.push_back(std::move(problem));
    list_.clear();
  }
  // Gives the list away, so it is the last call on a Problems. The sort is stable to keep problems
  // of one line in the order they were added.
  std::vector<TestFileProblem> sorted() {
    std::stable_sort(
        list_.begin(), list_.end(),
        [](const TestFileProblem& a, const TestFileProblem& b) { return a.line < b.line; });
    return std::move(list_);
  }

 private:
  std::vector<TestFileProblem> list_;
};

void check_bytes(const TestFileReading& r, Problems& p) {
  const TextFacts& f = r.facts;
  // A line number of 0 means there is nothing to report. Without a character to blame, the cause
  // is a line that is not UTF-8; otherwise the character named made the whole file be read as
  // CP437.
  if (f.cp437_line && f.cp437_because.empty()) {
    p.add(f.cp437_line,
          "this line is not UTF-8 although the file holds UTF-8 characters, so the whole file is "
          "read as CP437");
  } else if (f.cp437_line) {
    p.add(f.cp437_line, quoted(f.cp437_because) +
                            " is not a letter, digit, punctuation mark or symbol of ordinary text "
                            "(Latin, Greek, punctuation, currency, box drawing), so the whole file "
                            "is read as CP437; with a UTF-8 byte order mark it is read as UTF-8");
  }
  for (const UnmappedCharacter& u : f.unmapped) {
    // Here the text describes a byte and is not a character of the file, so it is shown without
    // quotes and with a message of its own.
    if (u.character.rfind("byte ", 0) == 0) {
      p.add(u.line, u.character + " is not UTF-8 and read as " + quoted(cp437_to_utf8(u.shown)));
      continue;
    }
    p.add(u.line, quoted(u.character) +
                      " is not in the PC character set (CP437): the screen and the printer show " +
                      quoted(cp437_to_utf8(u.shown)));
  }
  // Reported once, at the first such line and with their number, not once a line.
  if (f.lone_line_feeds > 0) {
    p.add(f.first_lone_line_feed,
          "the line ends in a line feed alone (LF; " + std::to_string(f.lone_line_feeds) +
              (f.lone_line_feeds == 1 ? " line does" : " lines do") +
              ") and the file has a carriage return (CR) without a line feed after it: in such a "
              "file only a CR ends a line");
  }
  for (const SplitLine& split : f.split_lines) {
    p.add(split.line, "the line has " + number(split.length) +
                          " characters; the program reads at most 255 a line and takes it as " +
                          std::to_string(split.parts) + " lines");
  }
  if (f.text_after_end_mark) {
    p.add(f.text_after_end_mark, "text after the end-of-file mark (Ctrl-Z) is not read");
  }
}

// The title cut at a comma: unquoted, ended at a comma, and followed by a question count that
// is no number or by more than two items.
bool title_cut_at_comma(const TestFileReading& r) {
  const std::string& source = r.title.source;
  // A quoted title may hold commas, so only an unquoted one can be cut. The test for an empty
  // source has to come before its first and last characters are looked at.
  if (!r.title.read || source.empty() || source[0] == '"' || source.back() != ',') return false;
  // "Rivers, lakes, 20, 4" is caught because "lakes" is no number; "Maps, 2, 20, 4" has a number
  // there and is caught by the item left over after two counts.
  return (r.question_item.read && !starts_numeric(r.question_item.text)) ||
         !trim_blanks(r.counts_line_rest).empty();
}

void check_items(const TestFileReading& r, Problems& p) {
  const std::string& source = r.title.source;
  const bool cut = title_cut_at_comma(r);
  if (cut) {
    p.add(r.title.line,
          "the title ends at its first comma; a title holding a comma must be in double quotes");
  } else if (r.title.read && !source.empty() && source[0] == '"') {
    const auto close = source.find('"', 1);
    if (close == std::string::npos) {
      p.add(r.title.line, "the title has no closing quote");
    } else {
      std::string after = source.substr(close + 1);
      // The comma that ended the item is still in source and is no stray text: only what stands
      // between the closing quote and that comma is reported.
      if (!after.empty() && after.back() == ',') after.pop_back();
      if (!trim_blanks(after).empty())
        p.add(r.title.line, "text after the closing quote of the title is not read");
    }
  }
  // With a cut title the items after it are pieces of the title, and messages about them would
  // only repeat the same mistake.
  if (cut) return;
  const std::pair<const TestFileItem*, const char*> counts[] = {
      {&r.question_item, "question count"}, {&r.choice_item, "choice count"}};
  for (const auto& [item, name] : counts) {
    // The message gives the number the item comes to: "12a" is 12, and "2.5" is 2 because a half
    // goes to the even number.
    if (item->read && !is_whole_number(item->text)) {
      p.add(item->line, std::string("the ") + name + " " + shown_item(item->text) +
                            " is not a whole number; it is read as " +
                            count_text(nearest_even(number_of(item->text))));
    }
  }
}

// The questions as the file holds them: a text line after a choice starts the next one.
struct FileShape {
  int questions = 0;
  // Also -1 when there is no question at all.
  int choices_each = -1;  // -1 when the questions differ in their choices
};

// Takes the lines read after the items in file order; blank lines at the end do not count, so
// what the counts were at the last line that is not blank is what the shape is made of.
class ShapeCounter {
 public:
  void add(bool text_line, bool blank) {
    // Choices before the first text line belong to no question.
    if (text_line && after_choice_) choices_.push_back(0);
    if (!text_line && !choices_.empty()) ++choices_.back();
    after_choice_ = !text_line;
    // A blank line is counted as a choice above, but the totals are saved only at lines that are
    // not blank. Two questions of 4 choices and then a blank line leave 4 and 5 in choices_, while
    // counted_ stays 2 and last_ stays 4. A blank line between others is kept as an empty choice
    // once a line that is not blank follows.
    if (blank) return;
    counted_ = choices_.size();
    last_ = choices_.empty() ? 0 : choices_.back();
  }
  FileShape shape() const {
    FileShape shape;
    shape.questions = static_cast<int>(counted_);
    if (counted_ == 0) return shape;
    // Only the last question can have taken in blank lines from the end of the file, so its number
    // comes from last_; the earlier ones are final.
    const auto choices = [&](std::size_t k) { return k + 1 == counted_ ? last_ : choices_[k]; };
    shape.choices_each = choices(0);
    for (std::size_t k = 1; k < counted_; ++k) {
      if (choices(k) == shape.choices_each) continue;
      shape.choices_each = -1;
      break;
    }
    return shape;
  }

 private:
  std::vector<int> choices_;
  bool after_choice_ = true;
  std::size_t counted_ = 0;  // questions up to the last line that is not blank
  int last_ = 0;             // the choices of the last of them then
};

// The lines after the last question.
struct LeftOver {
  int first_line = 0;
  std::size_t lines = 0;
  bool any_text = false;
  void add(const TestLine& line, bool blank) {
    // Blank lines count here as well, so first_line is the first line after the last question even
    // when the text begins further down.
    if (lines++ == 0) first_line = static_cast<int>(line.line);
    any_text = any_text || !blank;
  }
};

std::string_view view_in(const char* text, const TestLine& line) {
  // The view points into text and is good only as long as that stays in place.
  return {text + line.start, line.length};
}

// Lists reused from one question to the next, so a large test is checked without an
// allocation a question.
struct Scratch {
  std::vector<const TestLine*> text_lines;
  std::vector<std::string_view> choices;
  Problems later;  // of the choices, said after those of the text lines
};

bool same_upper_case(std::string_view a, std::string_view b) {
  // Raising a character never changes the length, so texts of different lengths cannot match.
  if (a.size() != b.size()) return false;
  // Equal bytes need no case folding: they are passed over eight at a time, and the first byte
  // that differs is found from where the eight differ. Choices mostly differ there for good.
  std::size_t i = 0;
  for (std::uint64_t x, y; i + 8 <= a.size(); i += 8) {
    std::memcpy(&x, a.data() + i, 8);
    std::memcpy(&y, b.data() + i, 8);
    if (x == y) continue;
    if constexpr (std::endian::native == std::endian::little) {
      // In little-endian order the lowest differing bit lies in the first differing byte: a
      // difference in the third byte gives 16 to 23 zero bits, and divided by 8 that is 2. Other
      // byte orders leave it to the loop below.
      const std::size_t at = i + static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
      if (upper_case_char(a[at]) != upper_case_char(b[at])) return false;
    }
    // The first difference may be one of case only, so the loop below goes through these eight
    // bytes again and on to the end.
    break;
  }
  for (; i < a.size(); ++i) {
    if (a[i] != b[i] && upper_case_char(a[i]) != upper_case_char(b[i])) return false;
  }
  return true;
}

// One pass over the lines of a question: its text lines, then its choices, each set against
// those before it. The choices' problems are said after the text lines' ones.
void check_question(const TestFileQuestion& q, std::span<const TestLine> lines, const char* source,
                    Problems& p, Scratch& scratch) {
  const auto name = [&q] { return "question " + std::to_string(q.number); };
  std::vector<const TestLine*>& text_lines = scratch.text_lines;
  std::vector<std::string_view>& seen = scratch.choices;
  text_lines.clear();
  seen.clear();
  int choices_before_text = 0;
  // Only the first text line out of place is kept, so the question gets one message however many
  // follow.
  const TestLine* text_after_choice = nullptr;
  // The first text line holding a backslash, and where in it.
  std::size_t closing = std::string_view::npos;
  std::size_t closing_at = 0;
  for (const TestLine& line : lines) {
    const std::string_view text = view_in(source, line);
    if (line.text_line) {
      if (closing == std::string_view::npos) {
        if (const auto at = text.find('\\'); at != std::string_view::npos) {
          // The line is appended just below, so the present size is the index it will have.
          closing = text_lines.size();
          closing_at = at;
        }
      }
      text_lines.push_back(&line);
      if (!seen.empty() && !text_after_choice) {
        text_after_choice = &line;
        choices_before_text = static_cast<int>(seen.size());
      }
      continue;
    }
    // At most 26 choices.
    const std::string_view trimmed = blank_trimmed(text);
    const std::size_t c = seen.size() + 1;
    seen.push_back(trimmed);
    // A function, so that the words are put together only when a choice has a problem.
    const auto choice = [&] {
      return "choice " + number(c) + " of question " + std::to_string(q.number);
    };
    if (text.empty()) {
      scratch.later.add(static_cast<int>(line.line), choice() + " is empty");
    } else if (trimmed.empty()) {
      scratch.later.add(static_cast<int>(line.line), choice() + " holds only blanks");
    } else {
      // seen already ends with this choice, so k stops before it. The first match is enough: the
      // third of three equal choices is said to repeat choice 1, not choice 2 as well. Blank
      // choices before it differ in length and cannot match.
      for (std::size_t k = 0; k + 1 < c; ++k) {
        if (!same_upper_case(seen[k], trimmed)) continue;
        scratch.later.add(static_cast<int>(line.line),
                          choice() + " repeats choice " + number(k + 1));
        break;
      }
    }
  }
  // The checks in the other branch need at least one text line, for example for back().
  if (text_lines.empty()) {
    p.add(q.first_line, name() + " has no text line (a line beginning with a backslash)");
  } else {
    if (closing == std::string_view::npos) {
      p.add(static_cast<int>(text_lines.back()->line),
            name() + " has no closing backslash; all its text lines are shown");
    } else {
      const std::string_view text = view_in(source, *text_lines[closing]);
      // The backslash was found inside the text, so closing_at + 1 is at most its length and
      // substr gives an empty view at the very end.
      if (!blank_trimmed(text.substr(closing_at + 1)).empty())
        p.add(static_cast<int>(text_lines[closing]->line),
              "text after the closing backslash of " + name() + " is not shown");
      for (std::size_t t = closing + 1; t < text_lines.size(); ++t)
        p.add(
            static_cast<int>(text_lines[t]->line),
            "this text line of " + name() + " comes after its closing backslash and is not shown");
    }
    // Index 5 is the sixth line, the first one too many; the size test makes sure that it exists.
    if (text_lines.size() > kMaxTextLines)
      p.add(static_cast<int>(text_lines[kMaxTextLines]->line),
            name() + " has " + number(text_lines.size()) + " text lines, more than five");
    if (text_after_choice) {
      p.add(static_cast<int>(text_after_choice->line),
            "a text line follows choice " + std::to_string(choices_before_text) + " of " + name() +
                "; text lines come before the choices");
    }
  }
  // Moving empties the list, which the next question uses again.
  if (!scratch.later.empty()) scratch.later.move_into(p);
}

void check_counts(const TestFileReading& r, Problems& p) {
  const double choices = r.counts.choices;
  if (choices > kMaxKeyDigits) {
    p.add(r.choice_item.line,
          "the choice count is " + count_text(choices) +
              ", above nine: the answer keys hold only the last digit of each choice number "
              "(choice 10 as 0, choice 11 as 1)");
  }
  // After a cut title the line goes on because of the extra comma, which check_items has reported
  // already.
  if (r.counts_line_goes_on && !title_cut_at_comma(r)) {
    p.add(r.counts_line_goes_on,
          "the line goes on after the choice count; the rest is read as the first line of "
          "question 1");
  }
}

}  // namespace

// The reasons a test does not load, none when it does. A missing item ends the list at once,
// because the range checks need all the counts; a question count and a choice count out of range
// are both reported.
std::vector<TestFileProblem> load_stoppers(const TestFileReading& r) {
  std::vector<TestFileProblem> stoppers;
  const std::pair<const TestFileItem*, const char*> items[] = {
      {&r.title, "title"}, {&r.question_item, "question count"}, {&r.choice_item, "choice count"}};
  for (const auto& [item, name] : items) {
    if (item->read) continue;
    stoppers.push_back({r.facts.last_line, std::string("the file ends before the ") + name +
                                               "; the test does not load"});
    return stoppers;
  }
  const double questions = r.counts.questions;
  const double choices = r.counts.choices;
  const int last_line = r.facts.last_line;
  if (questions < 0)
    stoppers.push_back({r.question_item.line, "the question count is " + count_text(questions) +
                                                  ", below 0; the test does not load"});
  if (questions > kMostQuestions)
    stoppers.push_back({r.question_item.line, "the question count is " + count_text(questions) +
                                                  ", above 32767; the test does not load"});
  if (choices < 1)
    stoppers.push_back({r.choice_item.line, "the choice count is " + count_text(choices) +
                                                ", below 1; the test does not load"});
  if (choices > kMostChoices)
    stoppers.push_back({r.choice_item.line,
                        "the choice count is " + count_text(choices) +
                            ", above 26: the key letters run from A to Z; the test does not load"});
  // Where the questions end says something only when the counts were taken and the file ran out
  // before them.
  if (!r.counts_taken || !r.ends_early) return stoppers;
  // Completes each message below, as in "the file ends in question 7 of 20; the test does not
  // load".
  const std::string of = " of " + count_text(questions) + "; the test does not load";
  // The test for an empty list comes first, as back() needs an element; the last branch is then
  // left with a complete last question.
  if (!r.questions.empty() && !r.questions.back().complete) {
    stoppers.push_back(
        {last_line, "the file ends in question " + std::to_string(r.questions.back().number) + of});
  } else if (r.questions.empty()) {
    stoppers.push_back({last_line, "the file ends before question 1" + of});
  } else {
    stoppers.push_back({last_line, "the file ends after question " +
                                       std::to_string(r.questions.back().number) + of});
  }
  return stoppers;
}

namespace {

// The problems of a file read as head says, its lines having come to shape and rest, and its
// questions checked one by one (into questions) unless the choice count is not the file's.
std::vector<TestFileProblem> check_reading(const TestFileReading& r, const FileShape& shape,
                                           const LeftOver& rest,
                                           const std::function<void(Problems&)>& questions) {
  Problems p;
  check_bytes(r, p);
  check_items(r, p);
  if (r.title.read) {
    for (std::string& w : title_fit_warnings(r.title.text, r.counts.questions))
      p.add(r.title.line, std::move(w));
  }
  p.add(load_stoppers(r));
  // Without usable counts the lines after them were not divided into questions, so there is
  // nothing more to compare.
  if (!r.counts_taken) return p.sorted();
  check_counts(r, p);

  const double count = r.counts.questions;
  // -1 stands for no common number of choices, and then the stated count cannot be called wrong as
  // a whole; the single questions are still checked.
  const bool choices_differ = shape.choices_each >= 0 && shape.choices_each != r.counts.choices;
  if (choices_differ) {
    p.add(r.choice_item.line, "the choice count is " + count_text(r.counts.choices) +
                                  " but the questions of the file have " +
                                  std::to_string(shape.choices_each) +
                                  (shape.choices_each == 1 ? " choice each" : " choices each"));
  }
  // With a choice count the file does not follow, the loader's questions are not the file's:
  // they are not checked one by one.
  if (!choices_differ) questions(p);

  // Blank lines alone after the last question are passed over silently.
  const bool left_over = rest.any_text;
  if (left_over) {
    const std::string after = count == 0 ? "the counts" : "question " + count_text(count);
    const std::size_t n = rest.lines;
    p.add(rest.first_line, n == 1
                               ? "the line from here on comes after " + after + " and is not read"
                               : "the " + number(n) + " lines from here on come after " + after +
                                     " and are not read");
  }
  // With text left over, the message above has already said that it comes after the counts.
  if (count == 0 && !left_over)
    p.add(r.question_item.line, "the question count is 0: the test has no questions");
  // The shape is consulted only when the count and the end of the file disagree: a count of 20 in
  // a file of 22 questions leaves text over, and the shape supplies the 22.
  if ((left_over || r.ends_early) && shape.questions != count) {
    p.add(r.question_item.line, "the question count is " + count_text(count) +
                                    " but the file holds " + std::to_string(shape.questions) +
                                    " questions");
  }
  return p.sorted();
}

bool blank_line(std::string_view text) {
  // Only the blank character counts: a line holding a tab is not blank. The look at the first
  // character spares most lines the search.
  return text.empty() || (text[0] == ' ' && text.find_first_not_of(' ') == std::string_view::npos);
}

// Checks each question as the stream hands it on.
class CheckSink : public TestFileSink {
 public:
  void question(const TestFileQuestion& q, std::span<const TestLine> lines,
                const char* text) override {
    // The shape needs the lines in file order, so each question's lines are added as it arrives
    // and those left over follow. The problems found are held back, since only the shape of the
    // whole file tells whether they are wanted.
    for (const TestLine& line : lines) shape_.add(line.text_line, blank_line(view_in(text, line)));
    check_question(q, lines, text, problems_, scratch_);
  }
  void left_over(const TestLine& line, std::string_view text) override {
    const bool blank = blank_line(text);
    shape_.add(line.text_line, blank);
    rest_.add(line, blank);
  }
  const ShapeCounter& shape() const { return shape_; }
  const LeftOver& rest() const { return rest_; }
  Problems& problems() { return problems_; }

 private:
  ShapeCounter shape_;
  LeftOver rest_;
  Scratch scratch_;
  Problems problems_;
};

}  // namespace

std::vector<TestFileProblem> check_test_file(const TestFileReading& r) {
  ShapeCounter shape;
  LeftOver rest;
  if (r.counts_taken) {
    for (std::size_t i = 0; i < r.body.size(); ++i) {
      const bool blank = blank_line(r.view(r.body[i]));
      shape.add(r.body[i].text_line, blank);
      // Lines from index left_over on belong to no question the counts allow for; they count for
      // the shape all the same, which is meant to show how many the file really holds.
      if (i >= r.left_over) rest.add(r.body[i], blank);
    }
  }
  return check_reading(r, shape.shape(), rest, [&r](Problems& p) {
    Scratch scratch;
    for (const TestFileQuestion& q : r.questions)
      check_question(q, r.lines(q), r.text.data(), p, scratch);
  });
}

// False means that the file could not be checked this way; problems is then untouched and the
// caller has to read the file whole.
bool check_streamed(const std::string& file, const StreamPieces& pieces,
                    std::vector<TestFileProblem>& problems) {
  TestFileReading head;
  CheckSink sink;
  if (!stream_test_file(file, pieces, head, sink)) return false;
  problems = check_reading(head, sink.shape().shape(), sink.rest(),
                           [&sink](Problems& p) { sink.problems().move_into(p); });
  return true;
}

// Returns 0 when nothing was found, 1 when problems were written to out, and 2 when the file
// cannot be read, with the reason on err. A failed streaming is no error yet: the second reading
// decides and supplies the reason.
int run_check(const std::string& file, std::ostream& out, std::ostream& err) {
  std::vector<TestFileProblem> problems;
  if (!check_streamed(file, StreamPieces{}, problems)) {
    std::string reason;
    const auto reading = read_test_file(file, reason);
    if (!reading) {
      err << file << ": cannot read: " << reason << "\n";
      return 2;
    }
    problems = check_test_file(*reading);
  }
  for (const TestFileProblem& problem : problems)
    out << file << ":" << problem.line << ": " << problem.message << "\n";
  return problems.empty() ? 0 : 1;
}

}  // namespace zf
