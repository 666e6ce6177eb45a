#pragma once
// zanderfell --export gift|aiken FILE.TST [OUT]: a test file in one of Moodle's import formats,
// in UTF-8, the file's first choice marked right and the others wrong.
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/check_tool.hpp"
#include "tools/tool_reading.hpp"

namespace zf {

enum class ExportFormat { kGift, kAiken };

std::optional<ExportFormat> export_format_named(std::string_view name);

// Writes the export of the read test in pieces to put, and what the format cannot hold (or why
// only part of the test was read) to warnings, by line; partial when the program would not load
// the file and only the questions read are exported; changed (when given) when a question was
// written otherwise than it reads so that Moodle reads it as it reads (an Aiken question line
// that begins like an option). False when put failed.
bool export_test(const TestFileReading& reading, ExportFormat format,
                 const std::function<bool(std::string_view)>& put,
                 std::vector<TestFileProblem>& warnings, bool& partial, bool* changed = nullptr);

// export_test of a large test file read a question at a time (stream_test_file), when it is one
// that can be; false when it is to be read whole, and then what was handed to put is to be dropped.
bool export_streamed(const std::string& file, const StreamPieces& pieces, ExportFormat format,
                     const std::function<bool(std::string_view)>& put,
                     std::vector<TestFileProblem>& warnings, bool& partial, bool& changed,
                     bool& written);

// UTF-8 text with GIFT's special characters ~ = # { } : and the backslash escaped.
std::string gift_escaped(std::string_view text);

// Writes the export to out_file (standard output when empty) and the warnings, one
// "FILE:LINE: message" line each, to err. out_file is written through a temporary renamed into
// place, so an old one survives a failed export; the test file itself is refused as out_file.
// Returns 0, 1 when the file could be read only in part or a question was changed so that it
// reads back as it reads, 2 when it cannot be read or out_file cannot be written.
int run_export(ExportFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err);

}  // namespace zf
