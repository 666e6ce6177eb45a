#pragma once
// A test file read whole through the one reader (exams/reader.hpp) with the line of the file
// every part stands on: the items, the lines the loader takes as each question, and the lines
// it passes over. No screen is involved: the teacher's tools (--check, --export) build on it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exams/reader.hpp"
#include "system/page_memory.hpp"
#include "text/text.hpp"

namespace zf {

// One of the three first items.
struct TestFileItem {
  bool read = false;  // false when the file ended before it
  int line = 0;
  std::string text;    // as read
  std::string source;  // the characters it was read from, up to its comma when it ended at one
};

// A question as the loader reads it: a run of the body's lines.
struct TestFileQuestion {
  int number = 0;
  int first_line = 0;
  std::uint32_t first = 0;  // its lines are body[first, end) (a file holds under 2^32 lines)
  std::uint32_t end = 0;
  bool complete = false;  // false for the question the file ended in
};

struct TestFileReading {
  FileBytes text;  // the file's text as the loader holds it; lines are places in it
  TextEncoding encoding = TextEncoding::kCp437;
  bool lf_lines = false;
  TextFacts facts;
  TestFileItem title;
  TestFileItem question_item;
  TestFileItem choice_item;
  // The counts as the loader converts them, and whether it takes them: a count outside its
  // limits stops the load, and then no line after the items is read.
  TestCounts counts;
  bool counts_taken = false;
  // When the line of the choice count goes on after it, that line and what follows on it (read
  // as the first line of question 1).
  int counts_line_goes_on = 0;
  std::string counts_line_rest;
  // Every line read after the items, in file order; a large list on huge pages.
  std::vector<TestLine, PageAllocator<TestLine>> body;
  // The last one is incomplete when the file ends early.
  std::vector<TestFileQuestion, PageAllocator<TestFileQuestion>> questions;
  std::size_t left_over = 0;  // body[left_over, end): lines after the last question
  bool ends_early = false;    // before an item, or before the last choice
  // Read with originals, for a UTF-8 file: where the file's own characters of the title and of
  // each question's line (body[0, left_over), in the same order) stand; empty otherwise.
  FileBytes own_bytes;
  OriginalText own;
  std::string original_title;
  std::vector<OriginalLine> originals;

  bool keeps_originals() const { return !originals.empty(); }
  // The own text of body[index] (index below left_over), without its leading blanks.
  std::string_view original(std::size_t index) const {
    const OriginalLine& o = originals[index];
    const std::string_view base =
        own.fixed ? std::string_view(own.text) : own_bytes.view().substr(own.skip);
    return base.substr(o.start, o.length);
  }

  std::string_view view(const TestLine& line) const {
    return {text.data() + line.start, line.length};
  }
  std::span<const TestLine> lines(const TestFileQuestion& q) const {
    return std::span<const TestLine>(body).subspan(q.first, q.end - q.first);
  }
  std::span<const TestLine> left_over_lines() const {
    return std::span<const TestLine>(body).subspan(left_over);
  }
};

// How a large test file is read a piece at a time through one buffer: the size of a piece, and
// how much of a piece's end is kept as read for a question that goes on into the next piece.
struct StreamPieces {
  std::size_t piece = std::size_t{256} << 10;
  std::size_t kept = std::size_t{16} << 10;
};

// What a streamed read hands on, in file order.
class TestFileSink {
 public:
  virtual ~TestFileSink() = default;
  // A question the loader reads and its lines; the lines' places are in text, which holds until
  // the call returns.
  virtual void question(const TestFileQuestion& q, std::span<const TestLine> lines,
                        const char* text) = 0;
  // A line after the last question.
  virtual void left_over(const TestLine& line, std::string_view text) = 0;
};

// Reads a test file larger than one piece a question at a time, when its whole read would apply
// its rules line by line: plain ASCII without an end mark, every line ending at LF or every one
// at CR LF, and the counts taken. head gets all but the lines (its questions hold only the last
// question, its body nothing); sink gets the lines. False when the file is not of that kind or
// changes while read: then read it whole (read_test_file), and drop what sink was given.
bool stream_test_file(const std::string& path, const StreamPieces& pieces, TestFileReading& head,
                      TestFileSink& sink);

// Reads the file at a path of this system. When it cannot be read, nullopt and the reason.
// With originals, a UTF-8 file's own characters are kept as well (a second read of its bytes).
std::optional<TestFileReading> read_test_file(const std::string& path, std::string& reason,
                                              bool originals = false);
// The same for bytes already read.
TestFileReading read_test_text(FileBytes bytes, bool originals = false);

// The text lines of a question as the screen shows them: up to the one with the closing
// backslash, cut before it; all of them when none holds one. shown is replaced (its room kept).
void shown_text(const TestFileReading& r, const TestFileQuestion& q,
                std::vector<std::string_view>& shown);
// The same in the file's own characters, for a reading that keeps them.
void shown_original_text(const TestFileReading& r, const TestFileQuestion& q,
                         std::vector<std::string_view>& shown);
// The same for a question's lines whose places are in text.
void shown_text(std::span<const TestLine> lines, const char* text,
                std::vector<std::string_view>& shown);

}  // namespace zf
