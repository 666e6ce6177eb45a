#include "tools/tst_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>

#include "exams/title_fit.hpp"
#include "text/cp437.hpp"
#include "text/text.hpp"
#include "tools/ascii_scan.hpp"

namespace zf {

namespace {

constexpr std::size_t kMaxTextLines = 5;
constexpr std::size_t kFewestChoices = 2;
constexpr std::size_t kMostChoices = 26;     // the key letters A to Z
constexpr std::size_t kOnScreenLetters = 4;  // past D the on-screen test names more letters
constexpr int kMostQuestions = 32767;
constexpr std::size_t kShownAnswer = 30;
constexpr std::string_view kUntitled = "Imported test";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_blank_code(char32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0xA0) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x2000 && code <= 0x200A) || code == 0x202F || code == 0x3000;
}

// Characters with no glyph that an editor puts in: dropped.
bool is_invisible(char32_t code) { return code == 0x200B || code == 0xFEFF; }

// The CP437 byte of a character beyond ASCII, by a binary search of CP437's 128 upper
// characters, sorted once (unicode_to_cp437 tries them one by one).
class UpperHalf {
 public:
  UpperHalf() {
    for (int b = 128; b < 256; ++b) {
      const char32_t code = cp437_to_unicode(static_cast<std::uint8_t>(b));
      if (unicode_to_cp437(code) == b) {
        pairs_[count_++] = {code, static_cast<std::uint8_t>(b)};
      }
    }
    std::sort(pairs_.begin(), pairs_.begin() + static_cast<std::ptrdiff_t>(count_));
    complete_ = count_ == 128;
  }
  std::optional<std::uint8_t> byte_of(char32_t code) const {
    const auto end = pairs_.begin() + static_cast<std::ptrdiff_t>(count_);
    const auto at = std::lower_bound(pairs_.begin(), end, std::pair<char32_t, std::uint8_t>{code, 0});
    if (at != end && at->first == code) return at->second;
    if (complete_) return std::nullopt;
    return unicode_to_cp437(code);
  }

 private:
  std::array<std::pair<char32_t, std::uint8_t>, 128> pairs_{};
  std::size_t count_ = 0;
  bool complete_ = false;
};

std::optional<std::uint8_t> cp437_byte_of(char32_t code) {
  if (code >= 32 && code < 127) return static_cast<std::uint8_t>(code);
  static const UpperHalf upper;
  return upper.byte_of(code);
}

// The length of the run at text[at] of printable ASCII and blanks (32 to 126) in which no two
// blanks stand together, eight bytes at a time while it lasts.
std::size_t word_run(std::string_view text, std::size_t at) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7FULL;
  std::size_t end = at;
  std::uint64_t blank_before = 0;  // bit 7 when the last byte of the word before is a blank
  for (std::uint64_t x; end + 8 <= text.size(); end += 8) {
    std::memcpy(&x, text.data() + end, 8);
    const std::uint64_t del = x ^ (kOnes * 127);
    if (((x & kHigh) | ((x - kOnes * 32) & ~x & kHigh) | ((del - kOnes) & ~del & kHigh)) != 0)
      break;
    const std::uint64_t v = x ^ (kOnes * ' ');
    const std::uint64_t blanks = ~(((v & kLow) + kLow) | v | kLow);  // bit 7 of each blank byte
    if ((blanks & ((blanks >> 8) | blank_before)) != 0) break;
    blank_before = (blanks >> 56) & 0x80;
  }
  while (end < text.size() && static_cast<unsigned char>(text[end] - 0x20) < 0x5F &&
         !(text[end] == ' ' && end > at && text[end - 1] == ' '))
    ++end;
  return end - at;
}

std::size_t characters_of(std::string_view utf8) {
  std::size_t count = 0;
  for (const char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Where the character of index n begins (the size when the text is shorter).
std::size_t offset_of_character(std::string_view utf8, std::size_t n, bool ascii) {
  if (ascii) return std::min(n, utf8.size());
  std::size_t at = 0;
  // Eight bytes at a time while they begin no more than n characters: a byte 10xxxxxx goes on
  // the character before it.
  for (; at + 8 <= utf8.size(); at += 8) {
    std::uint64_t x;
    std::memcpy(&x, utf8.data() + at, 8);
    const std::uint64_t continuing = x & ~(x << 1) & 0x8080808080808080ULL;
    const auto begun = static_cast<std::size_t>(8 - std::popcount(continuing));
    if (begun > n) break;
    n -= begun;
  }
  for (; at < utf8.size(); ++at) {
    if ((static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) continue;
    if (n-- == 0) return at;
  }
  return utf8.size();
}

// The text as one line in out: blanks for line ends, tabs, control and blank characters,
// runs of them as one, none at either end; a byte that is not UTF-8 as "?". Clears ascii when
// a character above 127 is kept and sets lacks when CP437 has no such character. Returns the
// characters kept.
std::size_t normalize(std::string_view in, std::string& out, bool& ascii, bool& lacks) {
  out.clear();
  std::size_t chars = 0;
  bool blank = false;
  const auto put = [&](std::string_view piece, std::size_t count) {
    if (blank && !out.empty()) {
      out += ' ';
      ++chars;
    }
    blank = false;
    out.append(piece);
    chars += count;
  };
  for (std::size_t at = 0; at < in.size();) {
    if (const std::size_t run = word_run(in, at); run > 0) {
      // Words with single blanks between them go whole; a blank at either end of the run is
      // one to come.
      std::string_view piece = in.substr(at, run);
      at += run;
      while (!piece.empty() && piece.front() == ' ') {
        blank = true;
        piece.remove_prefix(1);
      }
      std::size_t trailing = 0;
      while (trailing < piece.size() && piece[piece.size() - 1 - trailing] == ' ') ++trailing;
      piece.remove_suffix(trailing);
      if (!piece.empty()) put(piece, piece.size());
      if (trailing > 0) blank = true;
      if (at == in.size()) break;
    }
    if (static_cast<unsigned char>(in[at]) < 0x80) {
      blank = true;  // a blank, a control character or DEL
      ++at;
      continue;
    }
    const std::size_t start = at;
    const char32_t code = next_utf8(in, at);
    const std::string_view bytes = in.substr(start, at - start);
    if (code == 0xFFFD && bytes != "\xEF\xBF\xBD") {
      put("?", 1);
    } else if (is_blank_code(code)) {
      blank = true;
    } else if (!is_invisible(code)) {
      put(bytes, 1);
      ascii = false;
      if (!cp437_byte_of(code)) lacks = true;
    }
  }
  return chars;
}

// UTF-8 text whose characters CP437 has, appended as CP437 ("?" for one it lacks).
void append_cp437(std::string_view utf8, std::string& out) {
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t run = at;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    out.append(utf8.substr(at, run - at));
    at = run;
    if (at == utf8.size()) break;
    const auto byte = cp437_byte_of(next_utf8(utf8, at));
    out += byte ? static_cast<char>(*byte) : '?';
  }
}

// CP437 bytes that hold a UTF-8 character could be read as UTF-8.
bool holds_utf8_character(std::string_view bytes) {
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t start = at;
    const char32_t code = next_utf8(bytes, at);
    if (code >= 0x80 && (code != 0xFFFD || bytes.substr(start, at - start) == "\xEF\xBF\xBD"))
      return true;
  }
  return false;
}

// The words of a one-line text in lines of at most width characters, greedily; a longer word
// is cut. The lines are views into the text. Each line is the longest run of whole words that
// fits, or the first width characters of a longer word.
void wrap_lines(std::string_view text, bool ascii, std::size_t width,
                std::vector<std::string_view>& lines) {
  lines.clear();
  for (std::size_t start = 0; start < text.size();) {
    // Where the character width places on stands (the size when the rest is shorter).
    const std::size_t limit =
        ascii ? std::min(start + width, text.size())
              : start + offset_of_character(text.substr(start), width, false);
    if (limit >= text.size()) {
      lines.push_back(text.substr(start));
      break;
    }
    const std::size_t blank = text[limit] == ' ' ? limit : text.rfind(' ', limit);
    if (blank != std::string_view::npos && blank > start) {
      lines.push_back(text.substr(start, blank - start));
      start = blank + 1;
    } else {
      lines.push_back(text.substr(start, limit - start));
      start = limit;
    }
  }
}

std::string shown(std::string_view utf8, bool ascii) {
  const std::size_t cut = offset_of_character(utf8, kShownAnswer, ascii);
  std::string text = "\"" + std::string(utf8.substr(0, cut));
  if (cut < utf8.size()) text += "...";
  return text + "\"";
}

// The form two choices are compared in: CP437 as the reader reads it, in either case, a
// character CP437 lacks as its nearest letters. An ASCII choice is its own form; another's is
// made in key.
std::string_view comparison_form(std::string_view utf8, bool ascii, std::string& key) {
  if (ascii) return utf8;
  key.assign(utf8);
  key.resize(utf8_to_cp437_in_place(key.data(), key.size()));
  return key;
}

bool same_but_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && upper_case_char(a[i]) != upper_case_char(b[i])) return false;
  }
  return true;
}

std::string_view without_end_blanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string too_many_lines(std::size_t lines) {
  return "the question text takes " + std::to_string(lines) + " lines of at most " +
         std::to_string(kImportLineWidth) + " characters; a test question has at most five";
}

std::string too_long(std::string_view choice, bool ascii, std::size_t length) {
  return "the answer " + shown(choice, ascii) + " is " + std::to_string(length) +
         " characters; a choice line holds at most " + std::to_string(kImportLineWidth);
}

std::string choice_count_fault(std::size_t count) {
  if (count < kFewestChoices) return "one answer only; a test question needs two";
  if (count > kMostChoices) return std::to_string(count) + " answers; a test has at most 26 (A to Z)";
  return {};
}

// prepare for a question whose texts stand as they are: views into them, their blanks at the
// ends left out, and the same checks in the same order.
std::string prepare_clean(const BankQuestion& q, PreparedQuestion& p) {
  p.line = q.line;
  p.ascii = true;
  p.lacks_cp437 = false;
  p.choice_count = 0;
  p.shown_choices.clear();
  p.shown_text = without_end_blanks(q.text);
  if (p.shown_text.empty()) return "the question has no text";
  wrap_lines(p.shown_text, true, kImportLineWidth, p.text_lines);
  if (p.text_lines.size() > kMaxTextLines) return too_many_lines(p.text_lines.size());
  for (const std::string& answer : q.choices) {
    const std::string_view choice = without_end_blanks(answer);
    if (choice.empty()) return "an answer is empty";
    if (choice.size() > kImportLineWidth) return too_long(choice, true, choice.size());
    for (const std::string_view other : p.shown_choices) {
      if (same_but_case(other, choice)) return "the answer " + shown(choice, true) + " stands twice";
    }
    p.shown_choices.push_back(choice);
    ++p.choice_count;
  }
  return choice_count_fault(p.choice_count);
}

// Why the question cannot stand in a test file; empty when it can.
std::string prepare(const BankQuestion& q, PreparedQuestion& p, std::vector<std::string>& keys) {
  if (q.clean) return prepare_clean(q, p);
  p.line = q.line;
  p.ascii = true;
  p.lacks_cp437 = false;
  p.choice_count = 0;
  p.text_lines.clear();
  normalize(q.text, p.text, p.ascii, p.lacks_cp437);
  if (p.text.empty()) return "the question has no text";
  if (p.text.find('\\') != std::string::npos)
    return "the question text holds a backslash, which ends a question's text in a test file";
  p.shown_text = p.text;
  wrap_lines(p.shown_text, p.ascii, kImportLineWidth, p.text_lines);
  if (p.text_lines.size() > kMaxTextLines) return too_many_lines(p.text_lines.size());
  for (const std::string& answer : q.choices) {
    if (p.choices.size() <= p.choice_count) p.choices.emplace_back();
    if (keys.size() <= p.choice_count) keys.emplace_back();
    if (p.choice_ascii.size() <= p.choice_count) p.choice_ascii.emplace_back();
    std::string& choice = p.choices[p.choice_count];
    bool ascii = true;
    // A choice that stands as it is only loses the blanks at its ends.
    const std::size_t length = stands_as_is(answer)
                                   ? choice.assign(without_end_blanks(answer)).size()
                                   : normalize(answer, choice, ascii, p.lacks_cp437);
    p.ascii = p.ascii && ascii;
    if (choice.empty()) return "an answer is empty";
    if (choice[0] == '\\')
      return "the answer " + shown(choice, ascii) +
             " begins with a backslash, which a test file reads as question text";
    if (length > kImportLineWidth) return too_long(choice, ascii, length);
    // Views are taken only now: the strings above may have moved while the lists grew.
    p.choice_ascii[p.choice_count] = ascii;
    const std::string_view form = comparison_form(choice, ascii, keys[p.choice_count]);
    for (std::size_t c = 0; c < p.choice_count; ++c) {
      const std::string_view other = p.choice_ascii[c] ? std::string_view(p.choices[c])
                                                       : std::string_view(keys[c]);
      if (same_but_case(other, form)) return "the answer " + shown(choice, ascii) + " stands twice";
    }
    ++p.choice_count;
  }
  p.shown_choices.assign(p.choices.begin(),
                         p.choices.begin() + static_cast<std::ptrdiff_t>(p.choice_count));
  return choice_count_fault(p.choice_count);
}

// Whether the CP437 bytes of the question's lines would read as UTF-8.
bool looks_utf8(const PreparedQuestion& p, std::string& scratch) {
  if (p.ascii || p.lacks_cp437) return false;
  const auto looks = [&](std::string_view utf8) {
    scratch.clear();
    append_cp437(utf8, scratch);
    return holds_utf8_character(scratch);
  };
  for (const std::string_view line : p.text_lines) {
    if (looks(line)) return true;
  }
  for (const std::string_view choice : p.shown_choices) {
    if (looks(choice)) return true;
  }
  return false;
}

// How many characters the screen shows for one character: one CP437 lacks stands as its
// nearest letters ("€" as "EUR").
std::size_t shown_length(char32_t code) {
  return code < 0x80 || cp437_byte_of(code) ? 1 : nearest_cp437(code).size();
}

// How many characters the screen shows for UTF-8 text.
std::size_t shown_width(std::string_view utf8, bool lacks) {
  if (!lacks) return characters_of(utf8);
  std::size_t width = 0;
  for (std::size_t at = 0; at < utf8.size();) width += shown_length(next_utf8(utf8, at));
  return width;
}

// Where the character begins that the screen would show past n characters (the size when
// the text is shorter).
std::size_t offset_of_shown(std::string_view utf8, std::size_t n, bool ascii, bool lacks) {
  if (!lacks) return offset_of_character(utf8, n, ascii);
  std::size_t width = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    const std::size_t start = at;
    width += shown_length(next_utf8(utf8, at));
    if (width > n) return start;
  }
  return utf8.size();
}

std::string title_of(std::string_view title, int questions, bool& ascii, bool& lacks) {
  std::string text;
  normalize(title, text, ascii, lacks);
  std::replace(text.begin(), text.end(), '"', '\'');
  const auto limit = static_cast<std::size_t>(confirm_title_limit(questions));
  if (shown_width(text, lacks) > limit) {
    // At a word end when one lies in the second half, else where the limit falls.
    const std::size_t at_limit = offset_of_shown(text, limit, ascii, lacks);
    const auto blank = text.rfind(' ', at_limit);
    const bool at_word_end =
        blank != std::string::npos &&
        shown_width(std::string_view(text).substr(0, blank), lacks) >= limit / 2;
    text.resize(at_word_end ? blank : at_limit);
    while (!text.empty() && text.back() == ' ') text.pop_back();
  }
  if (text.empty()) {
    ascii = true;
    lacks = false;
    return std::string(kUntitled);
  }
  return text;
}

// The questions and skips of a bank held whole, handed to a writer's pass.
template <typename Question, typename Skip>
void each_of(const QuestionBank& bank, Question question, Skip skip) {
  for (const BankSkip& s : bank.skipped) skip(s);
  for (const BankQuestion& q : bank.questions) question(q);
}

}  // namespace

void TestFileWriter::add(const BankQuestion& q, std::string& body) {
  std::string why = prepare(q, p_, keys_);
  Seen s;
  s.line = q.line;
  s.choices = static_cast<std::uint16_t>(std::min<std::size_t>(p_.choice_count, 0xFFFF));
  if (why.empty()) {
    s.usable = true;
    s.ascii = p_.ascii;
    s.lacks_cp437 = p_.lacks_cp437;
    s.looks_utf8 = looks_utf8(p_, scratch_);
    s.offset = appended_;
    // The lines' size first, then the bytes where they go.
    std::size_t length = 1;
    for (const std::string_view line : p_.text_lines) length += line.size() + 3;
    for (const std::string_view choice : p_.shown_choices) length += choice.size() + 2;
    const std::size_t before = body.size();
    body.resize(before + length);
    char* out = body.data() + before;
    const auto put = [&out](std::string_view bytes) {
      std::memcpy(out, bytes.data(), bytes.size());
      out += bytes.size();
    };
    for (std::size_t t = 0; t < p_.text_lines.size(); ++t) {
      *out++ = '\\';
      put(p_.text_lines[t]);
      put(t + 1 == p_.text_lines.size() ? "\\\r\n" : "\r\n");
    }
    for (const std::string_view choice : p_.shown_choices) {
      put(choice);
      put("\r\n");
    }
    s.length = static_cast<std::uint32_t>(length);
    appended_ += s.length;
  } else {
    skipped_.push_back({q.line, std::move(why)});
  }
  seen_.push_back(s);
}

bool TestFileWriter::finish(std::string_view title) {
  // The most common choice count; of counts as common, the first in the bank.
  std::array<std::size_t, kMostChoices + 1> tally{};
  for (const Seen& s : seen_) {
    if (s.usable) ++tally[s.choices];
  }
  common_ = 0;
  for (const Seen& s : seen_) {
    if (s.usable && (common_ == 0 || tally[s.choices] > tally[common_])) common_ = s.choices;
  }
  questions_ = 0;
  bool lacks = false;
  bool looks = false;
  for (Seen& s : seen_) {
    if (!s.usable) continue;
    if (s.choices != common_) {
      skipped_.push_back({s.line, std::to_string(s.choices) + " answers; the test takes " +
                                      std::to_string(common_) +
                                      ", the count most of its questions have"});
    } else if (questions_ == kMostQuestions) {
      skipped_.push_back({s.line, "the test already holds 32767 questions, the most it can"});
    } else {
      s.taken = true;
      ++questions_;
      lacks = lacks || s.lacks_cp437;
      looks = looks || s.looks_utf8;
      if (common_ > kOnScreenLetters)
        skipped_.push_back({s.line, std::to_string(common_) + " answers, lettered A to " +
                                        std::string(1, static_cast<char>('A' + common_ - 1)) +
                                        ": the on-screen test names letters past D"});
    }
  }
  std::stable_sort(skipped_.begin(), skipped_.end(),
                   [](const BankSkip& a, const BankSkip& b) { return a.line < b.line; });
  header_.clear();
  if (questions_ == 0) return false;
  encoding_ = make_header(title, questions_, common_, lacks, looks, header_);
  return true;
}

TestFileWriter::Encoding TestFileWriter::make_header(std::string_view title, int questions,
                                                     std::size_t common, bool lacks, bool looks,
                                                     std::string& header) {
  bool title_ascii = true;
  bool title_lacks = false;
  const std::string shown_title = title_of(title, questions, title_ascii, title_lacks);
  if (!title_ascii && !title_lacks) {
    scratch_.clear();
    append_cp437(shown_title, scratch_);
    looks = looks || holds_utf8_character(scratch_);
  }
  lacks = lacks || title_lacks;
  // CP437 bytes that would read as UTF-8 are written as UTF-8 too, marked so.
  const Encoding encoding = lacks || looks ? Encoding::kUtf8WithBom : Encoding::kCp437;
  header.clear();
  if (encoding == Encoding::kUtf8WithBom) header += kByteOrderMark;
  header += '"';
  if (encoding == Encoding::kCp437) {
    append_cp437(shown_title, header);
  } else {
    header += shown_title;
  }
  header += "\",";
  header += std::to_string(questions);
  header += ',';
  header += std::to_string(common);
  header += "\r\n";
  return encoding;
}

std::size_t TestFileWriter::header_length_guess(std::string_view title, int questions) {
  std::array<std::size_t, kMostChoices + 1> tally{};
  std::size_t common = 0;
  bool lacks = false;
  bool looks = false;
  for (const Seen& s : seen_) {
    if (!s.usable) continue;
    if (++tally[s.choices] > tally[common] || common == 0) common = s.choices;
    lacks = lacks || s.lacks_cp437;
    looks = looks || s.looks_utf8;
  }
  std::string header;
  make_header(title, std::min(questions, kMostQuestions), common, lacks, looks, header);
  return header.size();
}

int TestFileWriter::usable_so_far() const {
  return static_cast<int>(
      std::count_if(seen_.begin(), seen_.end(), [](const Seen& s) { return s.usable; }));
}

bool TestFileWriter::whole_body() const {
  const std::vector<Run> all = runs();
  return all.size() == 1 && !all[0].convert && all[0].offset == 0 && all[0].length == appended_;
}

std::vector<TestFileWriter::Run> TestFileWriter::runs() const {
  std::vector<Run> runs;
  for (const Seen& s : seen_) {
    if (!s.taken) continue;
    const bool convert = encoding_ == Encoding::kCp437 && !s.ascii;
    if (!runs.empty() && !convert && !runs.back().convert &&
        runs.back().offset + runs.back().length == s.offset) {
      runs.back().length += s.length;
    } else {
      runs.push_back({s.offset, s.length, convert});
    }
  }
  return runs;
}

void TestFileWriter::append_converted(std::string_view utf8, std::string& out) const {
  if (encoding_ == Encoding::kCp437) {
    append_cp437(utf8, out);
  } else {
    out.append(utf8);
  }
}

WrittenTest write_test_file(const QuestionBank& bank, std::string_view title) {
  TestFileWriter writer;
  std::string body;
  each_of(
      bank, [&](const BankQuestion& q) { writer.add(q, body); },
      [&](const BankSkip& s) { writer.add_skip(s); });
  WrittenTest w;
  if (writer.finish(title)) {
    w.bytes = writer.header();
    for (const TestFileWriter::Run& r : writer.runs()) {
      const std::string_view run = std::string_view(body).substr(r.offset, r.length);
      if (r.convert) {
        writer.append_converted(run, w.bytes);
      } else {
        w.bytes.append(run);
      }
    }
    w.questions = writer.questions();
    w.choices = writer.choices();
  }
  w.skipped = writer.skipped();
  return w;
}

}  // namespace zf
