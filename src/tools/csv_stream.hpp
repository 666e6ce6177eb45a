#pragma once
// Comma-separated values read a record at a time from a file of any length, holding a piece of
// the file and the record being read, never the whole file. The records, their line numbers and
// their errors are those CsvReader (files/csv.hpp) gives for the whole text: a record with a
// quoted field is handed to it, a record without quotes is split here.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/csv.hpp"

namespace zf {

// One record: its fields stay valid until the next call of next().
struct CsvLine {
  std::size_t line = 0;
  std::vector<std::string_view> fields;
  std::string error;
  // False for a line that held no quote and ended in LF or CR LF: then no field holds a comma,
  // a quote, CR or LF.
  bool quoted = false;
};

class CsvStream {
 public:
  // A record longer than this stops the reading ("a row is longer than 16 MB").
  static constexpr std::size_t kMaxRecord = std::size_t{16} << 20;

  CsvStream();
  // Reads the text in memory.
  explicit CsvStream(std::string_view text);
  ~CsvStream();
  CsvStream(const CsvStream&) = delete;
  CsvStream& operator=(const CsvStream&) = delete;

  // How much of the file is read at a time, and the longest record (for tests).
  void set_piece_size(std::size_t bytes) { piece_ = bytes > 0 ? bytes : 1; }
  void set_record_limit(std::size_t bytes) { record_limit_ = bytes; }
  // Opens a regular file; false with the reason ("no such file", ...) in why.
  bool open(const std::string& path, std::string& why);
  // The next record; false at the end, or when reading stopped (failed() says so).
  bool next(CsvLine& record);
  // Why reading stopped before the end: a read error or an overlong record; empty otherwise.
  const std::string& failure() const { return failure_; }
  // The bytes of the file when it was opened (of the text given), to size what is kept by row.
  std::size_t total_size() const { return total_size_; }
  std::size_t failure_line() const { return line_; }

 private:
  bool split_line(CsvLine& record);
  bool fill();
  std::size_t record_end(std::size_t from) const;
  void split_plain(std::size_t from, std::size_t to, CsvLine& record);
  bool split_quoted_line(std::size_t from, std::size_t to, CsvLine& record);
  std::string_view unquoted(std::string_view field, std::size_t& copies);
  bool split_marked_line(std::size_t to, const std::uint32_t* at, std::size_t count,
                         CsvLine& record);
  void parse_quoted(std::size_t from, std::size_t to, CsvLine& record);

  std::FILE* file_ = nullptr;
  std::size_t piece_ = std::size_t{1} << 18;
  std::size_t record_limit_ = kMaxRecord;
  std::unique_ptr<char[]> owned_;                 // the piece of the file held
  std::size_t room_ = 0;                          // the size of owned_
  std::string_view text_;                         // what is held: owned_, or the text given
  std::size_t pos_ = 0;                           // where the next record starts in text_
  std::size_t line_ = 1;                          // the line at pos_
  bool at_end_ = true;                            // nothing more to read beyond text_
  bool file_start_ = true;
  std::string failure_;
  bool wide_;  // lines are looked at 32 bytes at a time (AVX2), else 16
  std::size_t total_size_ = 0;
  CsvRecord quoted_;
  std::deque<std::string> unquoted_;  // fields with doubled quotes made single; never moved
};

}  // namespace zf
