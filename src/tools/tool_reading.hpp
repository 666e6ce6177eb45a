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

// Reads the file at a path of this system. When it cannot be read, nullopt and the reason.
std::optional<TestFileReading> read_test_file(const std::string& path, std::string& reason);
// The same for bytes already read.
TestFileReading read_test_text(FileBytes bytes);

// The text lines of a question as the screen shows them: up to the one with the closing
// backslash, cut before it; all of them when none holds one. shown is replaced (its room kept).
void shown_text(const TestFileReading& r, const TestFileQuestion& q,
                std::vector<std::string_view>& shown);

}  // namespace zf
