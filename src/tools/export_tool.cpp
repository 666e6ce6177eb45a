#include "tools/export_tool.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <span>

#include "files/replace_file.hpp"
#include "frame/prompts.hpp"
#include "text/cp437.hpp"
#include "tools/aiken_import.hpp"
#include "tools/gift_import.hpp"

namespace zf {

namespace {

// The export is written in pieces of half a megabyte: the system takes a large write in large
// pages, which spares it work a page; a larger piece costs memory for little time.
constexpr std::size_t kPiece = 1 << 19;

// True when all eight bytes are printable ASCII (32 to 126), the same in CP437 and UTF-8.
bool all_plain(std::uint64_t x) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t del = x ^ (kOnes * 127);
  return (x & kHigh) == 0 && ((x - kOnes * 32) & ~x & kHigh) == 0 &&
         ((del - kOnes) & ~del & kHigh) == 0;
}

bool plain(char c) { return c >= 32 && c < 127; }

// The same for a whole text, in one pass without an early way out, which the compiler turns
// into vector compares: most lines of a test are plain and are then appended whole.
bool all_plain(std::string_view text) {
  unsigned char outside = 0;
  for (const char c : text)
    outside |= static_cast<unsigned char>(static_cast<unsigned char>(c - 32) > 94);
  return outside == 0;
}

// Appends CP437 text as UTF-8, each character as the screen shows it; a tab becomes a blank.
void append_utf8_of(std::string& out, std::string_view cp437) {
  if (all_plain(cp437)) {
    out.append(cp437);
    return;
  }
  for (std::size_t i = 0; i < cp437.size();) {
    std::size_t run = i;
    for (std::uint64_t w; run + 8 <= cp437.size(); run += 8) {
      std::memcpy(&w, cp437.data() + run, 8);
      if (!all_plain(w)) break;
    }
    while (run < cp437.size() && plain(cp437[run])) ++run;
    out.append(cp437.substr(i, run - i));
    if (run == cp437.size()) break;
    if (cp437[run] == '\t') {
      out += ' ';
    } else {
      append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(cp437[run])));
    }
    i = run + 1;
  }
}

// Appends a UTF-8 test's own text as UTF-8, its ASCII characters as append_utf8_of shows them
// and every other character as it stands.
void append_own(std::string& out, std::string_view own) {
  if (all_plain(own)) {
    out.append(own);
    return;
  }
  for (const char c : own) {
    if (plain(c) || static_cast<unsigned char>(c) >= 128) {
      out += c;
    } else if (c == '\t') {
      out += ' ';
    } else {
      append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
    }
  }
}

// The UTF-8 text, which holds no NUL (CP437's 0 is shown as a blank), with GIFT's special
// characters escaped.
// A NUL, where strcspn stops too, is passed as it stands.
void append_gift_escaped(std::string& out, const std::string& text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t run = i + std::strcspn(text.c_str() + i, "~=#{}:\\");
    out.append(text, i, run - i);
    if (run >= text.size()) break;
    if (text[run] != '\0') out += '\\';
    out += text[run];
    i = run + 1;
  }
}

void warn(std::vector<TestFileProblem>& warnings, int line, std::string message) {
  warnings.push_back({line, std::move(message)});
}

// A question text that Aiken would read as an option or as the answer line.
bool reads_as_aiken_choice(std::string_view text) {
  return is_aiken_option(text) || is_aiken_answer(text);
}

// Written before such a question text, a zero-width space makes the line begin with no letter
// (the importers trim only blanks, tabs and line ends), and the question shows as it is.
constexpr std::string_view kZeroWidthSpace = "\xE2\x80\x8B";

// Text that Moodle would read as HTML: "<", ">" or "&".
bool holds_markup(std::string_view text) {
  // One pass without an early way out, which the compiler turns into vector compares (a loop
  // that stops at the first mark takes a byte at a time; find_first_of calls memchr for each).
  unsigned char found = 0;
  for (const char c : text)
    found |= static_cast<unsigned char>((c == '<') | (c == '>') | (c == '&'));
  return found != 0;
}

// Writes the export question by question, in pieces handed to put; the buffers of one question
// are reused for the next, so the cost is the output, not a string a line.
class Exporter : public TestFileSink {
 public:
  Exporter(const TestFileReading& r, ExportFormat format,
           const std::function<bool(std::string_view)>& put, std::vector<TestFileProblem>& warnings)
      : r_(r), format_(format), put_(put), warnings_(warnings) {}

  // Whether a question was written otherwise than it reads, so that it imports as it reads.
  bool changed() const { return changed_; }
  // Whether no question was written.
  bool none() const { return none_; }

  // The questions of a test read whole. False when put failed.
  bool run() {
    own_ = r_.keeps_originals();
    for (const TestFileQuestion& q : r_.questions) question(q, r_.lines(q), r_.text.data());
    return finish();
  }
  // The title comes before the first question (the items are read by then).
  void question(const TestFileQuestion& q, std::span<const TestLine> lines,
                const char* text) override {
    start();
    if (failed_ || !q.complete) return;
    if (!(own_ ? take<true>(q, lines, text, warnings_) : take<false>(q, lines, text, warnings_)))
      return;
    none_ = false;
    if (format_ == ExportFormat::kGift) {
      gift(q, warnings_);
    } else {
      aiken(q, warnings_);
    }
    if (out_.size() >= kPiece && !flush()) failed_ = true;
  }
  void left_over(const TestLine&, std::string_view) override {}
  // What is left to write. False when put failed.
  bool finish() {
    start();
    return flush() && !failed_;
  }

 private:
  void start() {
    if (started_) return;
    started_ = true;
    out_.reserve(kPiece + 1024);
    if (format_ == ExportFormat::kGift) {
      out_ += "// ";
      if (own_) {
        append_own(out_, blank_trimmed(r_.original_title));
      } else {
        append_utf8_of(out_, blank_trimmed(r_.title.text));
      }
      out_ += "\n\n";
    }
  }
  // Once put failed, nothing more is handed to it.
  bool flush() {
    const bool ok = failed_ || out_.empty() || put_(out_);
    out_.clear();
    return ok;
  }

  std::string name(const TestFileQuestion& q) const {
    return "question " + std::to_string(q.number);
  }

  // The question's shown text, trimmed and joined with a blank, and its choices, trimmed, the
  // right answer first. False for a question neither format can hold.
  // Own: in the test's own characters (a reading that keeps them), else as the screen shows them.
  template <bool Own>
  bool take(const TestFileQuestion& q, std::span<const TestLine> lines, const char* source,
            std::vector<TestFileProblem>& warnings) {
    text_.clear();
    text_lines_ = 0;
    choice_count_ = 0;
    line_ = q.first_line;
    for (const TestLine& l : lines) {
      if (l.text_line) {
        line_ = static_cast<int>(l.line);
        break;
      }
    }
    // A UTF-8 test is written in its own characters: the rules below see the text written.
    if constexpr (Own) {
      shown_original_text(r_, q, shown_);
    } else {
      shown_text(lines, source, shown_);
    }
    for (const std::string_view line : shown_) {
      const std::string_view t = blank_trimmed(line);
      if (t.empty()) continue;
      if (!text_.empty()) text_ += ' ';
      if constexpr (Own) {
        append_own(text_, t);
      } else {
        append_utf8_of(text_, t);
      }
      ++text_lines_;
    }
    if (text_.empty()) {
      warn(warnings, line_, name(q) + " has no text; it is left out");
      return false;
    }
    std::size_t c = 0;
    for (std::size_t k = 0; k < lines.size(); ++k) {
      const TestLine& l = lines[k];
      if (l.text_line) continue;
      ++c;
      const std::string_view choice = blank_trimmed(
          Own ? r_.original(q.first + k) : std::string_view(source + l.start, l.length));
      if (!choice.empty()) {
        if (choices_.size() <= choice_count_) choices_.emplace_back();
        std::string& to = choices_[choice_count_++];
        to.clear();
        if constexpr (Own) {
          append_own(to, choice);
        } else {
          append_utf8_of(to, choice);
        }
      } else if (c == 1) {
        warn(warnings, static_cast<int>(l.line),
             "the right answer (choice 1) of " + name(q) +
                 " holds no text; the question is left out");
        return false;
      } else {
        warn(warnings, static_cast<int>(l.line),
             "choice " + std::to_string(c) + " of " + name(q) + " holds no text and is left out");
      }
    }
    return true;
  }

  void gift(const TestFileQuestion& q, std::vector<TestFileProblem>& warnings) {
    if (choice_count_ == 1) {
      warn(warnings, line_,
           name(q) + " has one choice; GIFT takes a question with one answer as short answer");
    }
    out_ += "::Question ";
    out_ += std::to_string(q.number);
    out_ += "::";
    // The plain format shows "<", ">" and "&" as they are written, in the question and, by
    // taking the question's format, in its answers; a text that begins like a format mark of
    // its own keeps it as text behind this one.
    bool plain = holds_markup(text_) || begins_with_gift_format_mark(text_);
    for (std::size_t c = 0; c < choice_count_ && !plain; ++c) plain = holds_markup(choices_[c]);
    if (plain) out_ += "[plain]";
    append_gift_escaped(out_, text_);
    out_ += " {\n";
    for (std::size_t c = 0; c < choice_count_; ++c) {
      out_ += c == 0 ? '=' : '~';
      // A weight ("%50%") begins only a wrong answer; a format mark any answer.
      if ((c > 0 && begins_with_gift_weight(choices_[c])) ||
          begins_with_gift_format_mark(choices_[c]))
        out_ += "[plain]";
      append_gift_escaped(out_, choices_[c]);
      out_ += '\n';
    }
    out_ += "}\n\n";
  }

  void aiken(const TestFileQuestion& q, std::vector<TestFileProblem>& warnings) {
    // Aiken passes over lines shorter than two characters.
    if (text_.size() < 2) {
      warn(warnings, line_,
           name(q) + " has a one-character text, which Aiken passes over; it is left out");
      return;
    }
    const bool guarded = reads_as_aiken_choice(text_);
    if (guarded) {
      warn(warnings, line_,
           name(q) + " begins like an Aiken option or answer line (\"" + text_.substr(0, 2) +
               "\"); a zero-width space is written before it so that it reads as the question");
      changed_ = true;
    }
    if (text_lines_ > 1) {
      warn(warnings, line_,
           name(q) + " has " + std::to_string(text_lines_) +
               " text lines, joined into one (an Aiken question has one line)");
    }
    if (guarded) out_ += kZeroWidthSpace;
    out_ += text_;
    out_ += '\n';
    // The choices are at most 26, as the loader takes them: A to Z.
    for (std::size_t c = 0; c < choice_count_; ++c) {
      out_ += static_cast<char>('A' + c);
      out_ += ". ";
      out_ += choices_[c];
      out_ += '\n';
    }
    out_ += "ANSWER: A\n\n";
  }

  const TestFileReading& r_;
  ExportFormat format_;
  const std::function<bool(std::string_view)>& put_;
  std::vector<TestFileProblem>& warnings_;
  bool own_ = false;  // the test's own characters are written (a UTF-8 test read whole)
  bool started_ = false;
  bool none_ = true;
  bool failed_ = false;
  std::string out_;
  std::vector<std::string_view> shown_;
  std::string text_;
  std::size_t text_lines_ = 0;
  int line_ = 0;
  std::vector<std::string> choices_;
  std::size_t choice_count_ = 0;
  bool changed_ = false;
};

std::string lower_first(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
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
  append_gift_escaped(out, std::string(text));
  return out;
}

namespace {

// What a run of the exporter leaves to say: why only part of the test was read, and every
// warning in line order.
void finish_warnings(const TestFileReading& reading, const Exporter& exporter,
                     std::vector<TestFileProblem>& warnings, bool& partial, bool* changed) {
  if (changed) *changed = exporter.changed();
  partial = false;
  for (TestFileProblem stopper : load_stoppers(reading)) {
    partial = true;
    stopper.message +=
        exporter.none() ? "; nothing is exported" : "; the questions read before are exported";
    warnings.push_back(std::move(stopper));
  }
  std::stable_sort(
      warnings.begin(), warnings.end(),
      [](const TestFileProblem& a, const TestFileProblem& b) { return a.line < b.line; });
}

}  // namespace

bool export_test(const TestFileReading& reading, ExportFormat format,
                 const std::function<bool(std::string_view)>& put,
                 std::vector<TestFileProblem>& warnings, bool& partial, bool* changed) {
  Exporter exporter(reading, format, put, warnings);
  const bool written = exporter.run();
  finish_warnings(reading, exporter, warnings, partial, changed);
  return written;
}

bool export_streamed(const std::string& file, const StreamPieces& pieces, ExportFormat format,
                     const std::function<bool(std::string_view)>& put,
                     std::vector<TestFileProblem>& warnings, bool& partial, bool& changed,
                     bool& written) {
  TestFileReading head;
  std::vector<TestFileProblem> said;
  Exporter exporter(head, format, put, said);
  if (!stream_test_file(file, pieces, head, exporter)) return false;
  written = exporter.finish();
  finish_warnings(head, exporter, said, partial, &changed);
  warnings = std::move(said);
  return true;
}

namespace {

// A large test exported as it is read, when it goes to a file of its own (written through a
// temporary, so a stream that gives up leaves nothing). Nullopt when it is to be read whole.
std::optional<int> run_streamed_export(ExportFormat format, const std::string& file,
                                       const std::string& out_file, std::ostream& err) {
  std::error_code error;
  const auto kind = std::filesystem::status(out_file, error).type();
  if (kind != std::filesystem::file_type::regular && kind != std::filesystem::file_type::not_found)
    return std::nullopt;
  if (same_file(file, out_file)) return std::nullopt;
  ReplacementFile target;
  std::string why;
  if (!target.open(out_file, why) || !target.positioned()) return std::nullopt;
  const std::function<bool(std::string_view)> put = [&target](std::string_view piece) {
    return target.write(piece);
  };
  std::vector<TestFileProblem> warnings;
  bool partial = false;
  bool changed = false;
  bool written = false;
  if (!export_streamed(file, StreamPieces{}, format, put, warnings, partial, changed, written))
    return std::nullopt;
  for (const TestFileProblem& w : warnings)
    err << file << ":" << w.line << ": " << w.message << "\n";
  if (!target.commit(why)) {
    err << out_file << ": cannot write: " << lower_first(why) << "\n";
    return 2;
  }
  return partial || changed ? 1 : 0;
}

}  // namespace

int run_export(ExportFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err) {
  if (!out_file.empty()) {
    if (const auto status = run_streamed_export(format, file, out_file, err)) return *status;
  }
  std::string reason;
  const auto reading = read_test_file(file, reason, true);
  if (!reading) {
    err << file << ": cannot read: " << reason << "\n";
    return 2;
  }
  const auto cannot_write = [&](const std::string& why) {
    err << out_file << ": cannot write: " << lower_first(why) << "\n";
    return 2;
  };
  // Replacing the test file by its export would lose the test.
  if (!out_file.empty() && same_file(file, out_file))
    return cannot_write("it is the test file being exported");
  ReplacementFile target;
  std::string why;
  if (!out_file.empty() && !target.open(out_file, why)) return cannot_write(why);
  const std::function<bool(std::string_view)> put = [&](std::string_view piece) {
    if (!out_file.empty()) return target.write(piece);
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
  };
  std::vector<TestFileProblem> warnings;
  bool partial = false;
  bool changed = false;
  const bool written = export_test(*reading, format, put, warnings, partial, &changed);
  for (const TestFileProblem& w : warnings)
    err << file << ":" << w.line << ": " << w.message << "\n";
  if (out_file.empty()) {
    out.flush();
    if (!written || !out) {
      // The dispatch tells why standard output failed.
      return 2;
    }
  } else if (!target.commit(why)) {
    return cannot_write(why);
  }
  return partial || changed ? 1 : 0;
}

}  // namespace zf
