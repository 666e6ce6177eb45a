#pragma once
// A question bank written as a test file of the program's own: CR LF, a quoted title and the
// two counts, then each question's text lines and its choices, the right one first. The file
// is CP437 when CP437 holds every character written (and its bytes cannot be taken for
// UTF-8), and UTF-8 with a byte order mark when not, so no character of the bank is lost. What the file could not hold is left
// out, each question with its reason, so the file loads and --check finds nothing in it.
//
// The writer takes the bank once, question by question: the lines of each question it can
// hold go to a body (UTF-8) as they are made; which of them the test takes, its counts and
// its encoding, which the first line and every byte after it depend on, are known at the end,
// and the file is the first line and the runs of the body that the test takes.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/question_bank.hpp"

namespace zf {

// A text line of a question as long as the printed forms hold without a break.
inline constexpr std::size_t kImportLineWidth = 74;

// A question's text and choices as a test file holds them: UTF-8, one line each, blanks for
// line ends, tabs and control characters, runs of blanks as one; its text in lines of at most
// kImportLineWidth characters.
struct PreparedQuestion {
  int line = 0;
  std::string text;
  std::string_view shown_text;               // text, or the bank question's own when clean
  std::vector<std::string_view> text_lines;  // into shown_text
  std::vector<std::string> choices;
  std::vector<std::string_view> shown_choices;  // the same
  std::size_t choice_count = 0;  // choices past it are kept for their room
  std::vector<std::uint8_t> choice_ascii;  // each choice's: it is compared as it stands
  bool ascii = true;             // every character is ASCII
  bool lacks_cp437 = false;      // a character CP437 lacks
};

class TestFileWriter {
 public:
  // Each question and each skip of the reader, in the order of the bank. The lines of a
  // question the file can hold are appended to body, in UTF-8; body is the caller's to keep
  // (or to write away and clear: offsets count every byte appended).
  void add(const BankQuestion& q, std::string& body);
  void add_skip(BankSkip s) { skipped_.push_back(std::move(s)); }
  // Ends the bank: the counts, the encoding and the first line of the file under the title
  // (UTF-8, cut to what the confirmation screen shows). False when no question is taken.
  bool finish(std::string_view title);

  // The file after header(): runs of the body in order, each as it stands or, when convert is
  // set, through append_converted.
  struct Run {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
    bool convert = false;
  };
  std::vector<Run> runs() const;
  void append_converted(std::string_view utf8, std::string& out) const;
  // After finish: the file after the first line is the body as it stands, whole (every
  // question the body holds is taken, none converted).
  bool whole_body() const;

  // While the bank is read: the length of the first line under the title, were the test to
  // end up with the given number of questions, the choice count most common so far and the
  // encoding the questions so far ask for; and the questions so far that the file can hold.
  std::size_t header_length_guess(std::string_view title, int questions);
  int usable_so_far() const;

  const std::string& header() const { return header_; }
  int questions() const { return questions_; }
  int choices() const { return static_cast<int>(common_); }
  // The bank's skips and the writer's, in the order of their lines.
  const std::vector<BankSkip>& skipped() const { return skipped_; }

 private:
  enum class Encoding : std::uint8_t { kCp437, kUtf8WithBom };
  // The first line into header; returns the encoding it asks for.
  Encoding make_header(std::string_view title, int questions, std::size_t common, bool lacks,
                       bool looks, std::string& header);
  struct Seen {
    std::uint64_t offset = 0;  // its lines in the body
    std::uint32_t length = 0;
    int line = 0;
    std::uint16_t choices = 0;
    bool usable = false;
    bool taken = false;
    bool ascii = false;
    bool lacks_cp437 = false;
    bool looks_utf8 = false;  // its CP437 bytes would read as UTF-8
  };

  std::vector<Seen> seen_;
  std::vector<BankSkip> skipped_;
  std::uint64_t appended_ = 0;
  std::size_t common_ = 0;
  int questions_ = 0;
  Encoding encoding_ = Encoding::kCp437;
  std::string header_;
  PreparedQuestion p_;
  std::vector<std::string> keys_;
  std::string scratch_;
};

struct WrittenTest {
  std::string bytes;  // the whole file; empty when no question could be taken
  int questions = 0;
  int choices = 0;
  std::vector<BankSkip> skipped;  // the bank's and the writer's, in the order of their lines
  int not_utf8_line = 0;          // the first line that is not UTF-8: the bank is refused
};

// Writes the questions of a bank held whole under the title.
WrittenTest write_test_file(const QuestionBank& bank, std::string_view title);

}  // namespace zf
