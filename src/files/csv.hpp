#pragma once
// Comma-separated values as RFC 4180 has them: the results log, the key manifest and the
// grading files are written and read through here.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

// True when a spreadsheet would take the field for a formula: after any leading apostrophes
// it begins with "=", "+", "-", "@", TAB or CR.
bool csv_formula_start(std::string_view field);
// The field as written, without the apostrophe the writer put in front of a formula start:
// one apostrophe less when csv_formula_start holds and the field begins with one. Fields of
// older files, written without it, come back as they are.
std::string_view csv_unguarded(std::string_view field);

// One field: an apostrophe in front when csv_formula_start holds, so no spreadsheet runs it;
// quoted when it holds a comma, a quote, CR or LF, with its quotes doubled.
std::string csv_field(std::string_view text);
void append_csv_field(std::string& out, std::string_view text);
// The fields joined by commas and ended with CR LF.
std::string csv_row(const std::vector<std::string>& fields);

struct CsvRecord {
  std::size_t line = 0;  // the line the record starts on, from 1
  std::vector<std::string> fields;
  std::string error;  // why the record is malformed; empty when it is sound
};

// Reads records one at a time, so a huge file costs no more than its largest record. A UTF-8
// byte order mark at the start is skipped; CR LF, LF and a lone CR end a record; a quoted
// field may hold commas, doubled quotes and line ends. Empty lines give no record. A quote
// left open, text after a closing quote, a field over kMaxField bytes or more than kMaxFields
// fields make the record malformed; reading goes on behind it.
class CsvReader {
 public:
  static constexpr std::size_t kMaxField = std::size_t{1} << 20;
  static constexpr std::size_t kMaxFields = 1024;

  explicit CsvReader(std::string_view text);
  // The next record into record; false at the end of the text.
  bool next(CsvRecord& record);

 private:
  bool at_line_end() const;
  void skip_line_end();
  void read_quoted(std::string& field, std::string& error);
  void read_plain(std::string& field);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

}  // namespace zf
