#pragma once
// Randomized forms of the loaded test with their answer keys, on the printer or as exam files,
// and the test printed once in file order.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exams/key_manifest.hpp"
#include "frame/context.hpp"
#include "text/piece_buffer.hpp"

namespace zf {

// The values of one output run, set by the questions at its start.
struct OutputRun {
  int version_count = 1;
  bool answer_key_wanted = false;
  char exam_drive = 'B';
  char version_letter = 'A';
  std::string form_title;
  std::string original_form_title;  // in the test's own UTF-8, when it keeps its originals
  int page_number = 1;
  int line_count = 0;
  // The key of the version being written: [position - 1] its right letter ("@" for none),
  // and choice_count order digits a position.
  std::string key_letters;
  std::string key_digits;
  int writing_shown = 0;               // the number the progress row shows
  std::vector<FormKey> form_keys;      // randomized forms: the forms written, for the key manifest
  PieceBuffer gathered;                // the exam file's pieces before they are written

  // The text lines of each question as forms show them, found once for every form.
  void find_shown_lines(const LoadedTest& test);
  std::span<const std::string_view> shown_lines(int q) const {
    return std::span(shown_).subspan(shown_first_[q - 1], shown_first_[q] - shown_first_[q - 1]);
  }

 private:
  std::vector<std::string_view> shown_;
  std::vector<std::size_t> shown_first_;  // [q - 1]: question q's first line in shown_
};

// Test menu choices 2 (printer, randomized), 3 (exam files) and 4 (printer, file order).
void run_test_output(Context& ctx);

// An empty line, the form title with "Page ##" at column 56, two empty lines; on the printer
// after the page stop's wait.
void write_page_header(Context& ctx, OutputRun& run);
// The key lines of the current version behind the form title.
void write_answer_key(Context& ctx, OutputRun& run);

// Drive letter, ":", the test name, "_", the version letter and ".EXM".
std::string exam_file_name(char drive, std::string_view test, char version_letter);

}  // namespace zf
