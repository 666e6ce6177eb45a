#include "tools/import_tool.hpp"

#include <filesystem>
#include <ostream>

#include "exams/reader.hpp"
#include "files/replace_file.hpp"
#include "text/text.hpp"
#include "tools/aiken_import.hpp"
#include "tools/gift_import.hpp"

namespace zf {

namespace {

// The last part of a category path ("$course$/top/Explorers/Spanish" gives "Spanish") that is
// no placeholder such as "$course$" and not Moodle's root "top".
std::string category_title(std::string_view category) {
  std::string_view last;
  while (!category.empty()) {
    const auto slash = category.find('/');
    const std::string_view part = blank_trimmed(category.substr(0, slash));
    category = slash == std::string_view::npos ? std::string_view() : category.substr(slash + 1);
    if (part.empty() || part == "top" || (part.front() == '$' && part.back() == '$')) continue;
    last = part;
  }
  return std::string(last);
}

}  // namespace

std::optional<BankFormat> bank_format_named(std::string_view name) {
  if (name == "gift") return BankFormat::kGift;
  if (name == "aiken") return BankFormat::kAiken;
  return std::nullopt;
}

WrittenTest import_bank(BankFormat format, std::string_view text, std::string_view file_title) {
  const QuestionBank bank = format == BankFormat::kGift ? read_gift(text) : read_aiken(text);
  std::string title = category_title(bank.category);
  if (title.empty()) title = file_title;
  return write_test_file(bank, title);
}

int run_import(BankFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err) {
  // A bank comes in as a test file does: through the one reader's file access.
  FileBytes text;
  const WholeFileStatus status = read_input_file(file, text);
  if (status != WholeFileStatus::kRead) {
    err << file << ": cannot read: " << input_file_reason(status) << "\n";
    return 2;
  }
  const WrittenTest test =
      import_bank(format, text.view(), std::filesystem::path(file).stem().string());
  for (const BankSkip& s : test.skipped) err << file << ":" << s.line << ": " << s.why << "\n";
  if (test.questions == 0) {
    err << file << ": no question that a test can take; nothing is written\n";
    return 2;
  }
  // Replacing the bank by the test made from it would lose the bank.
  if (!out_file.empty() && same_file(file, out_file)) {
    err << out_file << ": cannot write: it is the question bank being imported\n";
    return 2;
  }
  if (out_file.empty()) {
    out << test.bytes;
    out.flush();
    if (!out) {
      // The dispatch tells why standard output failed.
      return 2;
    }
  } else if (std::string why; !replace_file(out_file, test.bytes, why)) {
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  return test.skipped.empty() ? 0 : 1;
}

}  // namespace zf
