#pragma once
// Shared pieces of the test-mode tests: temporary drive folders, test files written byte for
// byte, the keys that lead into the test mode, and a context on a headless console for tests
// that call the test-mode operations directly.
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "frame/context.hpp"
#include "frame/error_screens.hpp"
#include "frame/load_explorer_table.hpp"
#include "frame/loaded.hpp"
#include "headless/headless_front_end.hpp"
#include "support/console_fixture.hpp"
#include "support/headless_run.hpp"

namespace zf::test {

// The shipped test files, and the test files the checker and the exporter are tried on.
inline const std::filesystem::path kData = ZF_SOURCE_DATA_DIR_FOR_TESTS;
inline const std::filesystem::path kCheckFixtures =
    std::filesystem::path(ZF_TEST_SOURCE_DIR) / "exams" / "check_fixtures";

// Row 1 of the test-file and test-format error screens.
inline constexpr const char* kTestFileScreen = " The test file is NOT on this DISK/DRIVE/PATH.";
inline constexpr const char* kFormatScreen =
    "  THE TEST IS APPARENTLY NOT FORMATED PROPERLY.  SEE THE";

// The text lines and the choices of question q of a loaded test, as strings.
inline std::vector<std::string> text_lines_of(const LoadedTest& t, int q) {
  const auto lines = t.text_lines(q);
  return {lines.begin(), lines.end()};
}
inline std::vector<std::string> choices_of(const LoadedTest& t, int q) {
  const auto lines = t.choices(q);
  return {lines.begin(), lines.end()};
}

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zf_exams_XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data())) path_ = buffer.data();
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  // Names of the entries, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(path_))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::filesystem::path path_;
};

inline void write_bytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string read_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines, each ended with CR LF.
inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

// The bytes split at CR LF; a last piece without a line end is kept.
inline std::vector<std::string> split_crlf(const std::string& bytes) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto end = bytes.find("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(at));
      break;
    }
    lines.push_back(bytes.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

// The screens of a printed run, each without its separator line.
inline std::vector<std::string> screens_of(const std::string& printed) {
  std::vector<std::string> screens;
  const std::string separator = std::string(80, '-') + "\n";
  std::size_t at = 0;
  for (auto end = printed.find(separator, at); end != std::string::npos;
       end = printed.find(separator, at)) {
    screens.push_back(printed.substr(at, end - at));
    at = end + separator.size();
  }
  return screens;
}

// A test file of n questions with one text line and four choices each; the right answer of
// question k reads "right k", the others "wrong k.2" to "wrong k.4".
inline std::string simple_test(const std::string& title, int n, int choices = 4) {
  std::string out = title + "," + std::to_string(n) + "," + std::to_string(choices) + "\r\n";
  for (int k = 1; k <= n; ++k) {
    out += "\\Question number " + std::to_string(k) + "?\\\r\n";
    out += "right " + std::to_string(k) + "\r\n";
    for (int c = 2; c <= choices; ++c)
      out += "wrong " + std::to_string(k) + "." + std::to_string(c) + "\r\n";
  }
  return out;
}

// From the title screen into the test mode: menu choice, group entry, drive entry and the
// key that answers the disk reminder.
inline std::string into_test(const std::string& choice, const std::string& group = "2",
                             const std::string& drive = "") {
  return kPastTitle + "T" + choice + group + "{ENTER}" + drive + "{ENTER}" + "{ENTER}";
}

// Drive arguments: A: holds the test files, B: receives exam files; the printer goes to a
// file.
inline std::vector<std::string> drive_args(const TempDir& tests, const TempDir& out,
                                           const std::string& printer_file = "") {
  std::vector<std::string> args = {"--drive", "A=" + tests.str(), "--drive", "B=" + out.str()};
  args.push_back("--printer");
  args.push_back("file:" + (printer_file.empty() ? (out / "printer.out").string() : printer_file));
  return args;
}

// A context over a headless console in the test mode, for calling its operations directly.
class ExamsFixture : public ConsoleFixture {
 public:
  explicit ExamsFixture(const std::string& keys = "", std::uint64_t seed = 1,
                        std::unique_ptr<SoundSink> sound = nullptr, DriveMap drives = {},
                        std::unique_ptr<PrinterBackend> printer = nullptr)
      : ConsoleFixture(keys, seed, std::move(sound), std::move(printer), std::move(drives)) {
    ctx().mode_number = 8;
  }
};

// A drive map with A: on the folder.
inline DriveMap drive_a(const TempDir& dir) {
  DriveMap drives;
  drives.map('A', dir.path());
  return drives;
}

}  // namespace zf::test
