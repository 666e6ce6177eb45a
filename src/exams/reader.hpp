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
// UTF-8 holding a character above 127 and every such character is one of ordinary text
// (ordinary_text_character); it is then read as CP437, a character CP437 lacks becoming its
// nearest CP437 text (nearest_cp437); a reader that keeps the bytes can say where each line's
// own characters stand in them (original).
// Otherwise its bytes are CP437 as they stand.
// A file without a carriage return ends its lines at LF; so does one whose every CR is
// followed by an LF and which has LFs alone as well (the CR before an LF is no character).
// Any other file with a CR ends its lines at CR (a line feed after it is skipped, one alone
// ends nothing). A line holds at most 255 characters: a longer one is read as several. Lines
// are places in the one text, never strings of their own.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/whole_file.hpp"
#include "frame/loaded.hpp"
#include "text/byte_finder.hpp"
#include "text/cp437.hpp"
#include "text/left_justify.hpp"

namespace zf {

// Reads the file at a path of this system whole: only a regular file of at most 64 MB, opened
// without blocking; a read that fails or a file that changes meanwhile is kReadFailed.
WholeFileStatus read_input_file(const std::string& path, FileBytes& bytes);
// The reason of a failed read for "FILE: cannot read: why".
std::string_view input_file_reason(WholeFileStatus status);

enum class TextEncoding {
  kCp437,       // bytes as they stand
  kUtf8,        // valid UTF-8 of ordinary text
  kUtf8Marked,  // begins with a byte order mark
};

// One of the first three items: the title, the question count, the choice count.
struct TestItem {
  std::string text;
  std::size_t start = 0;       // its first character in the text (after blanks and line ends)
  std::size_t text_start = 0;  // where text was read from (after an opening quote)
  std::size_t source_end = 0;  // after its comma when it ended at one, else at its line end
  int line = 0;                // the file's line it starts on (only when lines are counted)
  bool ended_at_comma = false;
};

// A line as the loader takes it. A question text line's place leaves out its opening
// backslash; every line reads as if moved to the left within its own length (its leading blanks
// at its end), and its place may start after the file's line did.
struct TestLine {
  std::uint32_t start = 0;
  std::uint32_t line = 0;  // the file's line it starts on, as an editor counts them (when counted)
  std::uint8_t length = 0;
  bool text_line = false;  // its first character that is not a blank was a backslash
  // Read with the bytes kept (TestReader::KeepBytes): the leading blanks that are still to be
  // moved to the line's end (left_justify). start and length are where the line stands
  // once moved; until then the bytes there are the file's.
  std::uint8_t blanks = 0;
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

// A character of a UTF-8 file that CP437 lacks, where it first stands and what stands for it.
struct UnmappedCharacter {
  int line = 0;
  std::string character;  // as UTF-8; a byte that is not UTF-8 as "byte 0xNN"
  std::string shown;      // the CP437 text read in its place
};

// What the teacher's tools say about the bytes; gathered only when lines are counted.
struct TextFacts {
  // A file holding UTF-8 characters that is read as CP437: the line and the character (as UTF-8,
  // empty for a byte that is not UTF-8) that decided it.
  int cp437_line = 0;
  std::string cp437_because;
  std::vector<UnmappedCharacter> unmapped;  // each character once
  int lone_line_feeds = 0;  // in a file ending lines at CR: line feeds without a CR before them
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
  // Takes the file's bytes and never writes into them: a line's leading blanks are left where
  // they stand and counted in its blanks, and a UTF-8 text is converted into a buffer of its
  // own. release_kept hands over the bytes as they were read and the text the lines stand in.
  // With originals, a UTF-8 file's characters are mapped for original and original_of.
  struct KeepBytes {
    bool originals = false;
  };
  TestReader(FileBytes bytes, KeepBytes);

  TextEncoding encoding() const { return encoding_; }
  // True when lines end at LF (a CR before one is part of the line end).
  bool lf_lines() const { return end_ == '\n'; }
  const TextFacts& facts() const { return facts_; }
  // The line ends of the text (CRs, or LFs when lines end at LF), when lines are counted.
  std::size_t line_ends() const { return line_ends_; }

  // The next item: leading blanks and line ends skipped; a quoted item runs to its closing
  // quote, any other to the next comma or line end; at most 255 characters. False at the end.
  bool read_item(TestItem& item);
  // The next whole line; false when nothing is left. Inline: it is called for every line of a
  // large file.
  bool next_line(TestLine& line) {
    if (pos_ >= size_) return false;
    if (!counting_) {
      const std::size_t end_bytes = cut_line(line);
      if (keep_) {
        place_line(data_, line);
      } else {
        finish_line(data_, line, end_bytes);
      }
      return true;
    }
    count_breaks_to(pos_);
    const std::size_t start = pos_;
    const std::size_t end_bytes = cut_line(line);
    const bool ended = end_bytes > 0;
    if (lone_feeds_) count_lone_feeds(start, line.length);
    if (ended) ++line_;
    counted_to_ = pos_;
    // Only a line without its end starts or goes on with a split.
    if (!ended || in_split_) note_split(line.line, line.length, ended);
    finish_line(data_, line, end_bytes);
    return true;
  }
  // The lines of one question, up to its last choice: read_question_lines.
  template <class Take>
  bool read_question(int choices, Take& take) {
    TestLine line;
    if (counting_) {
      for (int got = 0; got < choices;) {
        if (!next_line(line)) return false;
        take(line);
        if (!line.text_line) ++got;
      }
      return true;
    }
    // The loader's way: where reading stands is kept in locals for the whole question, as the
    // bytes each line moves could otherwise alias it and have it stored and loaded every line.
    Cut cut{data_, size_, pos_, end_, strip_cr_, ends_};
    const bool keep = keep_;
    bool whole = true;
    line.line = line_;
    for (int got = 0; got < choices;) {
      if (cut.pos >= cut.size) {
        whole = false;
        break;
      }
      const std::size_t end_bytes = cut_line(cut, line);
      if (keep) {
        place_line(cut.data, line);
      } else {
        finish_line(cut.data, line, end_bytes);
      }
      take(line);
      if (!line.text_line) ++got;
    }
    pos_ = cut.pos;
    ends_ = cut.ends;
    return whole;
  }
  // Where reading stands, and the rest of the line it stands in.
  std::size_t position() const { return pos_; }
  std::string_view rest_of_line() const;

  std::string_view text() const { return {data_, size_}; }
  std::string_view view(const TestLine& line) const { return {data_ + line.start, line.length}; }
  FileBytes release_text() { return std::move(text_); }

  // What a reader with KeepBytes hands over: the file's bytes exactly as read, and the text the
  // lines stand in (the first text_size bytes of bytes, or of converted for a UTF-8 file).
  struct Kept {
    FileBytes bytes;
    FileBytes converted;
    bool is_converted = false;
    std::size_t text_size = 0;
  };
  Kept release_kept() {
    return {std::move(text_), std::move(converted_), encoding_ != TextEncoding::kCp437, size_};
  }

  // True when the file is UTF-8 and the reader keeps its bytes with originals.
  bool keeps_originals() const { return keeps_originals_; }
  // Where the characters of a line just read stand in the file's own text (original_text). A
  // character whose CP437 text a split line cuts belongs to the line its text starts in.
  OriginalLine original(const TestLine& line) const {
    const std::size_t from = line.start + line.blanks;
    const std::size_t own_from = original_place(from);
    const std::size_t own_to = original_place(from + line.length - line.blanks);
    return {static_cast<std::uint32_t>(own_from), static_cast<std::uint16_t>(own_to - own_from),
            line.blanks};
  }
  // The file's own text of the CP437 text [from, to).
  std::string original_of(std::size_t from, std::size_t to) const {
    const std::size_t own_from = original_place(from);
    return std::string(original_text().substr(own_from, original_place(to) - own_from));
  }
  // Where the own text stands, for LoadedTest::adopt_originals (before release_kept).
  OriginalText release_original_text() { return std::move(original_); }

 private:
  static constexpr std::size_t kLongestLine = 255;

  void decode(bool count_lines);
  // Where the CP437 text's place pos stands in the file's own text: a place within the CP437
  // text of one character is after that character.
  std::size_t original_place(std::size_t pos) const;
  std::string_view original_text() const {
    return original_.fixed ? std::string_view(original_.text) : text_.view().substr(original_.skip);
  }
  // Takes a text beyond ASCII as UTF-8 (converted to CP437) or leaves it CP437, by the rule.
  void decode_characters(bool count_lines, bool originals);
  // Where reading stands in the text, and how its line ends are found.
  struct Cut {
    char* data;
    std::size_t size;
    std::size_t pos;
    char end;
    bool strip_cr;  // lines end at LF, and a CR before it belongs to the line end
    ByteFinder ends;
  };
  // Places the line that starts where reading stands (at most 255 characters) and moves past it
  // and its line end; the bytes of that line end (none when it has none).
  static std::size_t cut_line(Cut& cut, TestLine& line) {
    const std::size_t n = cut.size;
    if (cut.strip_cr) return cut_cr_lf_line(cut, line);
    // The line end may follow a full line of 255 characters.
    const std::size_t reach = std::min(n - cut.pos, kLongestLine + 1);
    const std::size_t found = cut.ends.find(cut.pos, cut.pos + reach) - cut.pos;
    const bool ended = found < reach;
    const std::size_t length = ended ? found : std::min(reach, kLongestLine);
    line.start = static_cast<std::uint32_t>(cut.pos);
    line.length = static_cast<std::uint8_t>(length);
    cut.pos += length;
    if (!ended) return 0;
    ++cut.pos;
    if (cut.end != '\r' || cut.pos >= n || cut.data[cut.pos] != '\n') return 1;
    ++cut.pos;
    return 2;
  }
  // As cut_line, for lines that end at LF or at CR LF.
  static std::size_t cut_cr_lf_line(Cut& cut, TestLine& line) {
    // The line end (CR LF) may follow a full line of 255 characters.
    const std::size_t reach = std::min(cut.size - cut.pos, kLongestLine + 2);
    const std::size_t found = cut.ends.find(cut.pos, cut.pos + reach) - cut.pos;
    const bool cr = found < reach && found > 0 && cut.data[cut.pos + found - 1] == '\r';
    const std::size_t length = found < reach ? found - (cr ? 1 : 0) : kLongestLine + 1;
    line.start = static_cast<std::uint32_t>(cut.pos);
    if (length > kLongestLine) {
      line.length = static_cast<std::uint8_t>(std::min(reach, kLongestLine));
      cut.pos += line.length;
      return 0;
    }
    line.length = static_cast<std::uint8_t>(length);
    cut.pos += found + 1;
    return cr ? 2 : 1;
  }
  std::size_t cut_line(TestLine& line) {
    Cut cut{data_, size_, pos_, end_, strip_cr_, ends_};
    line.line = line_;
    const std::size_t end_bytes = cut_line(cut, line);
    pos_ = cut.pos;
    ends_ = cut.ends;
    return end_bytes;
  }
  // Moves the line to the left within its length, and leaves out a text line's backslash.
  // Where its leading blanks are no more than the bytes of its line end (read already, never
  // looked at again), they are written over those instead and the line's place moves on: the
  // same characters without moving them.
  static void finish_line(char* data, TestLine& line, std::size_t end_bytes) {
    char* here = data + line.start;
    const std::size_t blanks = leading_blanks(here, line.length);
    if (blanks > 0 && blanks < line.length && blanks <= end_bytes) {
      for (std::size_t i = 0; i < blanks; ++i) here[line.length + i] = ' ';
      here += blanks;
      line.start += static_cast<std::uint32_t>(blanks);
    } else {
      left_justify(here, line.length);
    }
    line.text_line = line.length > 0 && here[0] == '\\';
    if (line.text_line) {
      ++line.start;
      --line.length;
    }
  }
  // As finish_line without writing: the line's place is where it stands once moved
  // (left_justify), and its blanks are those still to be moved.
  static void place_line(const char* data, TestLine& line) {
    const char* here = data + line.start;
    const std::size_t blanks = leading_blanks(here, line.length);
    const bool moved = blanks > 0 && blanks < line.length;
    line.blanks = static_cast<std::uint8_t>(moved ? blanks : 0);
    line.text_line = line.length > 0 && here[moved ? blanks : 0] == '\\';
    if (line.text_line) {
      ++line.start;
      --line.length;
    }
  }
  // In a file with CRs, the line feeds alone in a line's length bytes from start each end a line
  // for an editor.
  void count_lone_feeds(std::size_t start, std::size_t length);
  void count_breaks_to(std::size_t to) {
    if (to > counted_to_) count_breaks_from(to);
  }
  void count_breaks_from(std::size_t to);
  // Notes a part of a line longer than 255 characters; line is the line it starts on.
  void note_split(std::uint32_t line, std::size_t length, bool ended);

  // Syncs data_ and size_ with text_ after text_ changed (the ways that move lines).
  void take_text() {
    data_ = text_.data();
    size_ = text_.size();
  }
  std::string_view view() const { return {data_, size_}; }

  FileBytes text_;        // the bytes; with KeepBytes never written
  FileBytes converted_;   // with KeepBytes: a UTF-8 text in CP437
  char* data_ = nullptr;  // the text being read
  std::size_t size_ = 0;
  bool keep_ = false;
  bool keeps_originals_ = false;            // asked for with KeepBytes, and the file is UTF-8
  OriginalText original_;                   // then: where the own text stands
  std::vector<CharacterPlace> characters_;  // its characters beyond ASCII
  TextEncoding encoding_ = TextEncoding::kCp437;
  char end_ = '\r';
  bool strip_cr_ = false;
  ByteFinder ends_;  // the line ends, found 64 bytes at a time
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
  return reader.read_question(choices, take);
}

}  // namespace zf
