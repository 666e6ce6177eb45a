#pragma once
// zanderfell --import gift|aiken FILE [OUT.TST]: a teacher's Moodle question bank made into a
// test file of the program's own, the other half of --export.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "tools/tst_writer.hpp"

namespace zf {

enum class BankFormat { kGift, kAiken };

std::optional<BankFormat> bank_format_named(std::string_view name);

// The test file made from a bank's text. Its title is the last part of the bank's first
// category, or else file_title.
WrittenTest import_bank(BankFormat format, std::string_view text, std::string_view file_title);

// Writes the test to out_file through a temporary renamed into place (standard output when
// out_file is empty), and one "FILE:LINE: why" line on err for every question left out.
// Returns 0 when every question was taken, 1 when any was left out or warned of, 2 when the file
// cannot be read, is not UTF-8 ("FILE:LINE: not UTF-8 ..." at its first bad line), holds no
// question a test can take, or out_file cannot be written. The bank is read once and the test
// written in pieces: its body waits in an unnamed temporary file until the counts are known.
int run_import(BankFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err);

}  // namespace zf
