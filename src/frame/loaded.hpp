#pragma once
// The one multiple-choice test in memory, and the choices of the test mode that led to it.
// The test keeps the file's whole text once; each text line and choice is a view of it, so a
// large test costs little more than its file. The file's bytes stay exactly as read until a line
// is first asked for: then the digest of them is taken when the load asked for it, and only
// after it the lines' leading blanks are moved to their ends. A test read from UTF-8 for the
// forms keeps where each line's own characters stand in those bytes, for what is written in
// UTF-8 (the exam files, the key manifest); the screen and the printer show the CP437 text, the
// nearest letters of the characters CP437 lacks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "files/whole_file.hpp"
#include "frame/line_list.hpp"
#include "system/page_memory.hpp"

namespace zf {

// Where a line's own characters stand in a UTF-8 test's text: the line as loaded is those
// characters followed by blanks blanks (its leading blanks, moved to its end).
struct OriginalLine {
  std::uint32_t start = 0;
  std::uint16_t length = 0;
  std::uint8_t blanks = 0;
};
// Where a UTF-8 test's own text stands: in the file's bytes after skip of them (a byte order
// mark), or, when the file holds bytes that are not UTF-8, in text (the same with each such
// byte as "?").
struct OriginalText {
  std::size_t skip = 0;
  bool fixed = false;
  std::string text;
};

class LoadedTest {
  using Place = LineList::Place;

 public:
  std::string title;
  int question_count = 0;
  int choice_count = 0;
  std::vector<int> question_order;  // [position - 1] -> question number
  std::vector<int> choice_order;    // [position - 1] -> choice number
  std::string original_title;       // the title in the file's own UTF-8, when keeps_originals()

  // The digest of the file's bytes as read, when the load asked for it (else empty).
  const std::string& file_sha256() const {
    settle();
    return file_sha256_;
  }

  // The text lines of question q (after their opening backslashes), in file order.
  LineList text_lines(int q) const {
    settle();
    const std::size_t first = first_[q - 1] + static_cast<std::size_t>(choice_count);
    return {text(), places_.data() + first, first_[q] - first};
  }
  // The choices of question q; choice 1 is the right answer.
  LineList choices(int q) const {
    settle();
    return {text(), places_.data() + first_[q - 1], static_cast<std::size_t>(choice_count)};
  }
  std::string_view choice(int q, int c) const {
    settle();
    return LineList::view(text(), places_[first_[q - 1] + static_cast<std::size_t>(c - 1)]);
  }
  // Questions whose lines are all in place.
  int questions_read() const { return static_cast<int>(first_.size()) - 1; }

  // True when the test was read from UTF-8 and keeps the file's own characters.
  bool keeps_originals() const { return keeps_originals_; }
  // As choice(q, c) and text_lines(q), in the file's own UTF-8 (when keeps_originals()).
  std::string original_choice(int q, int c) const {
    return original(first_[q - 1] + static_cast<std::size_t>(c - 1));
  }
  std::vector<std::string> original_text_lines(int q) const {
    std::vector<std::string> lines;
    for (std::size_t i = first_[q - 1] + static_cast<std::size_t>(choice_count); i < first_[q]; ++i)
      lines.push_back(original(i));
    return lines;
  }

  // Building the test while its file is read: the lines are places in the text still held
  // by the file, which is handed over with adopt_text once the last question is read.
  // reserve_lines makes room for the lines the counts promise (up to a bound, as the counts
  // may overstate the file), so the places are not copied while they grow.
  void reserve_lines() {
    constexpr std::size_t kMostReserved = 1 << 20;
    const auto questions = static_cast<std::size_t>(question_count);
    places_.reserve(
        std::min(questions * (static_cast<std::size_t>(choice_count) + 1), kMostReserved));
    first_.reserve(questions + 1);
  }
  // A line stands at start for length bytes once its leading blanks (blanks of them, at most
  // 255 in all) are moved to its end; a text line's place leaves out its backslash.
  void add_text_line(std::size_t start, std::size_t length, std::size_t blanks = 0) {
    open_question();
    places_.push_back(place(start, length, blanks));
  }
  void add_choice(std::size_t start, std::size_t length, std::size_t blanks = 0) {
    open_question();
    if (choices_added_ < static_cast<std::size_t>(choice_count))
      places_[first_.back() + choices_added_++] = place(start, length, blanks);
  }
  // The same, with where the line's own characters stand in the text of adopt_originals.
  void add_text_line(std::size_t start, std::size_t length, std::size_t blanks,
                     OriginalLine original) {
    add_text_line(start, length, blanks);
    originals_.resize(places_.size());
    originals_.back() = original;
  }
  void add_choice(std::size_t start, std::size_t length, std::size_t blanks,
                  OriginalLine original) {
    open_question();
    if (choices_added_ >= static_cast<std::size_t>(choice_count)) return;
    originals_.resize(places_.size());
    originals_[first_.back() + choices_added_] = original;
    add_choice(start, length, blanks);
  }
  void end_question() {
    open_question();
    first_.push_back(static_cast<std::uint32_t>(places_.size()));
    open_ = false;
    choices_added_ = 0;
  }
  // The file's bytes as read, and the text the lines stand in: the first text_size bytes of
  // bytes, or of converted when the file's text was converted. With want_digest the digest of
  // bytes is taken before any line is moved.
  void adopt_bytes(FileBytes bytes, FileBytes converted, bool is_converted, std::size_t text_size,
                   bool want_digest) {
    text_ = std::move(bytes);
    converted_ = std::move(converted);
    is_converted_ = is_converted;
    text_size_ = text_size;
    want_digest_ = want_digest;
    settled_ = false;
  }

  // After adopt_bytes, for a UTF-8 test whose lines were added with their originals.
  void adopt_originals(OriginalText text) {
    original_ = std::move(text);
    keeps_originals_ = true;
  }

  void clear() { *this = LoadedTest{}; }
  // Same title, counts, lines and orders, and the same own characters.
  friend bool operator==(const LoadedTest& a, const LoadedTest& b);

 private:
  static Place place(std::size_t start, std::size_t length, std::size_t blanks) {
    return LineList::place(start, length, blanks);
  }
  std::string_view text() const {
    return {(is_converted_ ? converted_ : text_).data(), text_size_};
  }
  // Takes the digest and moves the lines, once, before a line is first shown.
  void settle() const {
    if (!settled_) settle_lines();
  }
  void settle_lines() const;
  // The line of places_[i] in the file's own UTF-8. A UTF-8 test's bytes are never moved.
  std::string original(std::size_t i) const {
    if (i >= originals_.size()) return {};
    const std::string_view own =
        original_.fixed ? std::string_view(original_.text) : text_.view().substr(original_.skip);
    const OriginalLine& o = originals_[i];
    std::string line(own.substr(o.start, o.length));
    line.append(o.blanks, ' ');
    return line;
  }
  // The first line of a question makes room for its choices ahead of its text lines.
  void open_question() {
    if (open_) return;
    places_.resize(places_.size() + static_cast<std::size_t>(choice_count));
    open_ = true;
  }

  // Changed only by settle_lines, which every view of a line waits for.
  mutable FileBytes text_;
  mutable FileBytes converted_;
  bool is_converted_ = false;
  std::size_t text_size_ = 0;
  bool want_digest_ = false;
  mutable bool settled_ = true;
  mutable std::string file_sha256_;
  // A question's places: its choices (choice 1 first), then its text lines in file order. One
  // list, so a large test's places lie on huge pages together.
  std::vector<Place, PageAllocator<Place>> places_;
  std::vector<std::uint32_t> first_{0};  // [q - 1]: where the places of question q start
  bool open_ = false;                    // the places of the question being read have room
  std::size_t choices_added_ = 0;        // to that question
  // A UTF-8 test's own text, and [i]: where the line of places_[i] stands in it.
  bool keeps_originals_ = false;
  OriginalText original_;
  std::vector<OriginalLine> originals_;
};

// Shared state of the test mode.
struct TestModeState {
  int test_choice = 0;
  int test_group = 0;
  std::string drive_text;
  // A test named on the command line (a path of this system), taken instead of the group and
  // drive; its name without the extension (in CP437) names its forms and key.
  std::string named_file;
  std::string named_test;
};

}  // namespace zf
