// The GIFT and Aiken import on any bytes: the first byte chooses the format ("a" Aiken, any
// other GIFT), the rest is the bank. A bank that is not UTF-8 is refused at its first bad
// line; whatever is taken is written as a test file that --check finds sound (but for notes
// on characters the PC set lacks, in a file written in UTF-8 for them, and on more than four
// choices); every question left out is named by a line of the bank.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.hpp"
#include "tools/check_tool.hpp"
#include "tools/import_tool.hpp"

namespace {

std::filesystem::path make_folder() {
  std::string name = (std::filesystem::temp_directory_path() / "zf_import_XXXXXX").string();
  FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
  return name;
}

// The file each taken test is written to, in a folder made once per run. The folder is
// removed at exit, before the path itself is destroyed.
const std::filesystem::path& written_file() {
  static const std::filesystem::path file = make_folder() / "IMPORT.TST";
  static const bool removed_at_exit =
      std::atexit([] { std::filesystem::remove_all(written_file().parent_path()); }) == 0;
  FUZZ_CHECK(removed_at_exit);
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const zf::BankFormat format = data[0] == 'a' ? zf::BankFormat::kAiken : zf::BankFormat::kGift;
  const std::string_view bank(reinterpret_cast<const char*>(data) + 1, size - 1);
  const zf::WrittenTest w = zf::import_bank(format, bank, "fuzz");

  const int lines = zf::bank_line_count(bank);
  if (w.not_utf8_line > 0) {
    FUZZ_CHECK(w.bytes.empty() && w.questions == 0);
    FUZZ_CHECK(w.skipped.size() == 1 && w.skipped[0].line == w.not_utf8_line);
    FUZZ_CHECK(w.not_utf8_line <= std::max(lines, 1));
    return 0;
  }
  FUZZ_CHECK(
      std::is_sorted(w.skipped.begin(), w.skipped.end(),
                     [](const zf::BankSkip& a, const zf::BankSkip& b) { return a.line < b.line; }));
  for (const zf::BankSkip& s : w.skipped) {
    FUZZ_CHECK(s.line >= 1 && s.line <= lines);
    FUZZ_CHECK(!s.why.empty());
  }
  FUZZ_CHECK((w.questions == 0) == w.bytes.empty());
  if (w.questions == 0) return 0;
  FUZZ_CHECK(w.questions <= 32767);
  FUZZ_CHECK(w.choices >= 2 && w.choices <= 26);

  {
    std::ofstream file(written_file(), std::ios::binary | std::ios::trunc);
    file.write(w.bytes.data(), static_cast<std::streamsize>(w.bytes.size()));
    FUZZ_CHECK(file.good());
  }
  std::ostringstream out;
  std::ostringstream err;
  const int status = zf::run_check(written_file().string(), out, err);
  const bool utf8 = w.bytes.rfind("\xEF\xBB\xBF", 0) == 0;
  bool notes_only = true;
  std::istringstream notes(out.str());
  for (std::string line; std::getline(notes, line);) {
    const bool character = std::any_of(line.begin(), line.end(), [](char c) {
      return static_cast<unsigned char>(c) >= 0x80;
    });
    const bool count = line.find(":1: the choice count is ") != std::string::npos;
    notes_only = notes_only && ((utf8 && character) || (w.choices > 4 && count));
  }
  if (status != 0 && !(status == 1 && notes_only))
    std::fprintf(stderr, "%s%s", out.str().c_str(), err.str().c_str());
  FUZZ_CHECK(status == 0 || (status == 1 && notes_only));
  return 0;
}
