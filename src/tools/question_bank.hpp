#pragma once
// A teacher's question bank read from Moodle's GIFT or Aiken format: the multiple-choice
// questions it holds, each with its right answer first, and why any other was passed over,
// handed on one at a time as the reader finds them.
#include <string>
#include <string_view>
#include <vector>

namespace zf {

struct BankQuestion {
  int line = 0;                      // where the question starts in the bank
  // UTF-8; between words may stand runs of blanks, tabs and line ends, which the test file
  // writer makes one blank (a bank held whole has them as one already).
  std::string text;
  std::vector<std::string> choices;  // the same; the right answer first
  // The text and every choice stand as they are (stands_as_is in tools/ascii_scan.hpp): the
  // writer takes them without a pass of its own.
  bool clean = false;
};

struct BankSkip {
  int line = 0;
  std::string why;
};

// What a reader finds, in the order of the bank's lines.
class BankSink {
 public:
  virtual ~BankSink() = default;
  virtual void category(std::string_view name) = 0;  // as written, each one the bank names
  virtual void question(const BankQuestion& q) = 0;  // q is reused once this returns
  virtual void skip(BankSkip s) = 0;
};

// The whole bank at once, for callers that want it so.
struct QuestionBank {
  std::string category;  // the first category the bank names, as written
  std::vector<BankQuestion> questions;
  std::vector<BankSkip> skipped;
};

class BankCollector : public BankSink {
 public:
  explicit BankCollector(QuestionBank& bank) : bank_(bank) {}
  void category(std::string_view name) override;
  void question(const BankQuestion& q) override;
  void skip(BankSkip s) override { bank_.skipped.push_back(std::move(s)); }

 private:
  QuestionBank& bank_;
};

// A line of a bank and its 1-based number.
struct BankLine {
  int number = 0;
  std::string_view text;
};

// The lines of a bank one after another: a UTF-8 byte order mark dropped; CR LF, LF or CR
// ends a line. A piece of a bank after its first begins at line first_number and keeps its
// byte order mark's bytes, which are text there.
class BankLines {
 public:
  explicit BankLines(std::string_view text, int first_number = 1, bool bank_start = true);
  // The next line; false after the last.
  bool next(BankLine& line);
  // The number the next line would have.
  int next_number() const { return number_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  int number_ = 1;
  bool carriage_returns_ = false;  // the text holds a CR: each line is searched for one
};

// A reader that takes a bank in pieces, in order, each but the last ending at a line feed;
// a piece need not outlive the call that hands it over.
class BankPieceReader {
 public:
  virtual ~BankPieceReader() = default;
  virtual void piece(std::string_view text) = 0;
  // The number of the next piece's first line.
  virtual int next_line() const = 0;
  // The bank has ended.
  virtual void end() = 0;
};

int bank_line_count(std::string_view text);

// The number of the first line that holds a byte that is not UTF-8 (overlong forms and
// surrogates included); 0 when the whole bank is UTF-8.
int first_line_not_utf8(std::string_view text);

// Runs of blanks, tabs and line ends as one blank, none at either end.
std::string collapse_blanks(std::string_view text);

}  // namespace zf
