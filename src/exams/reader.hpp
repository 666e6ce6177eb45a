#pragma once
// The one reader of test files: the test mode's loader, --check, --export and --import all take
// a file through it, so a rule or a speed-up reaches them all.
//
//   FileBytes bytes;
//   if (const auto status = read_input_file(path, bytes); status != WholeFileStatus::kRead) ...
//   TestReader reader(std::move(bytes));
//   TestItem title, questions, choices;  reader.read_item(title) ...
//   const TestCounts counts = counts_of(questions, choices);  if (!counts.taken()) ...
//   read_question_lines(reader, counts.choices, [&](const TestLine& line) { ... });
//
// The text ends at Ctrl-Z. It is UTF-8 when it starts with a byte order mark, or when it is valid
// UTF-8 whose every character above 127 is one that CP437 has; it is then read as CP437 (with a
// mark, a character CP437 lacks becomes "?"). Otherwise its bytes are CP437 as they stand.
// A file with any carriage return ends its lines at CR (a line feed after it is skipped, one
// alone ends nothing); a file without one ends them at LF. A line holds at most 255 characters:
// a longer one is read as several. Lines are places in the one text, never strings of their own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/whole_file.hpp"

namespace zf {

// Reads the file at a path of this system whole: only a regular file of at most 64 MB, opened
// without blocking; a read that fails or a file that changes meanwhile is kReadFailed.
WholeFileStatus read_input_file(const std::string& path, FileBytes& bytes);
// The reason of a failed read for "FILE: cannot read: why".
std::string_view input_file_reason(WholeFileStatus status);

enum class TextEncoding {
  kCp437,       // bytes as they stand
  kUtf8,        // valid UTF-8, every character one CP437 has
  kUtf8Marked,  // begins with a byte order mark
};

// One of the first three items: the title, the question count, the choice count.
struct TestItem {
  std::string text;
  std::size_t start = 0;       // its first character in the text (after blanks and line ends)
  std::size_t source_end = 0;  // after its comma when it ended at one, else at its line end
  int line = 0;                // the file's line it starts on (only when lines are counted)
  bool ended_at_comma = false;
};

// A line as the loader takes it. A question text line's place leaves out its opening
// backslash; every line has been moved to the left within its own length.
struct TestLine {
  std::uint32_t start = 0;
  std::uint32_t line = 0;  // the file's line it starts on, as an editor counts them (when counted)
  std::uint8_t length = 0;
  bool text_line = false;  // its first character that is not a blank was a backslash
};

// The counts as the loader takes them: rounded; 0 to 32767 questions, 1 to 26 choices (the key
// letters run from A to Z).
inline constexpr double kMostQuestions = 32767;
inline constexpr double kMostChoices = 26;
struct TestCounts {
  double questions = 0;
  double choices = 0;
  bool taken() const {
    return questions >= 0 && questions <= kMostQuestions && choices >= 1 && choices <= kMostChoices;
  }
};
TestCounts counts_of(const TestItem& questions, const TestItem& choices);

// A line of the file that takes more than one read.
struct SplitLine {
  int line = 0;
  std::size_t length = 0;
  int parts = 0;
};

// The characters of one line of a marked UTF-8 file that CP437 lacks, each read as "?".
struct UnmappedCharacters {
  int line = 0;
  std::vector<std::string> characters;  // as UTF-8; a byte that is not UTF-8 as "byte 0xNN"
};

// What the teacher's tools say about the bytes; gathered only when lines are counted.
struct TextFacts {
  // A file holding UTF-8 characters that is read as CP437: the line and the character (as UTF-8,
  // or "byte 0xNN") that decided it.
  int cp437_line = 0;
  std::string cp437_because;
  std::vector<UnmappedCharacters> unmapped;
  int lone_line_feeds = 0;  // in a file with CRs: line feeds without a CR before them
  int first_lone_line_feed = 0;
  int carriage_returns = 0;
  int text_after_end_mark = 0;  // the line of a Ctrl-Z that more text follows
  int last_line = 1;
  std::vector<SplitLine> split_lines;  // of the lines read so far
};

class TestReader {
 public:
  // Takes the file's bytes. With count_lines, every item and line gets the file's line number
  // and the facts are gathered (the loader needs neither).
  explicit TestReader(FileBytes bytes, bool count_lines = false);

  TextEncoding encoding() const { return encoding_; }
  // True when lines end at LF: the file holds no carriage return.
  bool lf_lines() const { return end_ == '\n'; }
  const TextFacts& facts() const { return facts_; }
  // The line ends of the text (CRs, or LFs in a file without CR), when lines are counted.
  std::size_t line_ends() const { return line_ends_; }

  // The next item: leading blanks and line ends skipped; a quoted item runs to its closing
  // quote, any other to the next comma or line end; at most 255 characters. False at the end.
  bool read_item(TestItem& item);
  // The next whole line; false when nothing is left.
  bool next_line(TestLine& line);
  // Where reading stands, and the rest of the line it stands in.
  std::size_t position() const { return pos_; }
  std::string_view rest_of_line() const;

  std::string_view text() const { return text_.view(); }
  std::string_view view(const TestLine& line) const {
    return {text_.data() + line.start, line.length};
  }
  FileBytes release_text() { return std::move(text_); }

 private:
  void decode(bool count_lines);
  void count_breaks_to(std::size_t to);
  // Notes a part of a line longer than 255 characters; line is the line it starts on.
  void note_split(std::uint32_t line, std::size_t length, bool ended);

  FileBytes text_;
  TextEncoding encoding_ = TextEncoding::kCp437;
  char end_ = '\r';
  std::size_t pos_ = 0;
  bool counting_ = false;
  bool lone_feeds_ = false;
  std::uint32_t line_ = 1;
  std::size_t counted_to_ = 0;
  std::size_t line_ends_ = 0;
  bool in_split_ = false;
  TextFacts facts_;
};

// Reads the lines of one question until it has choices choice lines, handing each line to take
// in file order. False when the text ends first.
template <class Take>
bool read_question_lines(TestReader& reader, int choices, Take&& take) {
  TestLine line;
  for (int got = 0; got < choices;) {
    if (!reader.next_line(line)) return false;
    take(line);
    if (!line.text_line) ++got;
  }
  return true;
}

}  // namespace zf
