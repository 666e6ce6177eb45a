#pragma once
// zanderfell --export gift|aiken FILE.TST [OUT]: a test file in one of Moodle's import formats,
// in UTF-8, the file's first choice marked right and the others wrong.
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "exams/check_tool.hpp"
#include "exams/file_reading.hpp"

namespace zf {

enum class ExportFormat { kGift, kAiken };

std::optional<ExportFormat> export_format_named(std::string_view name);

struct ExportedTest {
  std::string text;
  // What the format cannot hold, or why only part of the test was read.
  std::vector<TestFileProblem> warnings;
  bool partial = false;  // the program would not load the file; the questions read are exported
};

ExportedTest export_test(const TestFileReading& reading, ExportFormat format);

// UTF-8 text with GIFT's special characters ~ = # { } : and the backslash escaped.
std::string gift_escaped(std::string_view text);

// Writes the export to out_file (standard output when empty) and the warnings, one
// "FILE:LINE: message" line each, to err. Returns 0, 1 when the file could be read only in part,
// 2 when it cannot be read or out_file cannot be written.
int run_export(ExportFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err);

}  // namespace zf
