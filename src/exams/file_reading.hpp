#pragma once
// A test file read the way load_test reads it (the same file services, items, line parts,
// left-justifying and backslash rules), with the line of the file every part stands on and
// what the loader passes over. No screen is involved: the teacher's tools build on it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zf {

// A line or item as the loader stores it, and the 1-based line of the file it stands on.
struct SourceText {
  int line = 0;
  std::string text;
};

// One of the three first items: the title, the question count, the choice count.
struct TestFileItem {
  bool read = false;  // false when the file ended before it
  int line = 0;
  std::string text;    // as read
  std::string source;  // the characters it was read from, up to its comma when it ended at one
};

struct TestFileQuestion {
  int number = 0;
  int first_line = 0;
  std::vector<SourceText> text_lines;    // what follows the opening backslash
  std::vector<SourceText> choices;       // choice 1 is the right answer
  std::vector<int> choices_before_text;  // for each text line, the choices read before it
  bool complete = false;                 // false for the question the file ended in
};

// A line of the file that takes more than one read: the loader takes it as several lines.
struct SplitLine {
  int line = 0;
  std::size_t length = 0;
  int parts = 0;
};

// The characters of one line of a UTF-8 file that the PC character set lacks, each read as "?".
struct UnmappedCharacters {
  int line = 0;
  std::vector<std::string> characters;  // as UTF-8; a byte that is not UTF-8 as "byte 0xNN"
};

struct TestFileReading {
  TestFileItem title;
  TestFileItem question_item;
  TestFileItem choice_item;
  // The counts as the loader converts them (rounded), and whether it takes them: a count
  // outside its limits stops the load, and then no line after the items is read.
  double question_count = 0;
  double choice_count = 0;
  bool counts_taken = false;
  // When the line of the choice count goes on after it, that line and what follows on it (read
  // as the first line of question 1).
  int counts_line_goes_on = 0;
  std::string counts_line_rest;
  std::vector<TestFileQuestion> questions;  // the last one is incomplete when the file ends early
  bool ends_early = false;                  // before an item, or before the last choice
  std::vector<SourceText> left_over;        // lines after the last question, left-justified
  std::vector<SourceText> body;             // every line read after the items, in file order
  std::vector<SplitLine> split_lines;
  bool utf8 = false;
  std::vector<UnmappedCharacters> unmapped;
  // A file with UTF-8 characters that is not UTF-8 throughout is read as CP437: its first line
  // that is not UTF-8.
  int not_utf8_line = 0;
  int lone_line_feeds = 0;  // line feeds without a carriage return before them
  int first_lone_line_feed = 0;
  int text_after_end_mark = 0;  // the line of a Ctrl-Z that more text follows
  int last_line = 1;
};

// Reads the file at a path of this system. When it cannot be read, nullopt and the reason.
std::optional<TestFileReading> read_test_file(const std::string& path, std::string& reason);

// The text lines of a question as the screen shows them: up to the one with the closing
// backslash, cut before it; all of them when none holds one.
std::vector<std::string> shown_text(const std::vector<SourceText>& text_lines);

}  // namespace zf
