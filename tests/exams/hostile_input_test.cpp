// Files a teacher or an attacker may hand the program as a test: each gives its error screen
// in the test mode and its exit status from --check and --export, without blocking, without
// reading what is not a regular file, and without an exception reaching std::terminate.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/exams_support.hpp"

namespace zf::test {
namespace {

namespace fs = std::filesystem;

struct Hostile {
  std::string name;
  std::function<bool(const fs::path&)> make;  // puts the thing at the path; false to pass it over
  std::string screen;                         // row 1 of the test mode's error screen
  int tool_status;                            // of --check and --export
  std::string reason;                         // "FILE: cannot read: reason", when status 2
};

bool link_to(const fs::path& path, const char* target) {
  if (!fs::exists(target)) return false;
  fs::create_symlink(target, path);
  return true;
}

const std::vector<Hostile>& hostile_cases() {
  static const std::vector<Hostile> cases = {
      {"a FIFO", [](const fs::path& p) { return ::mkfifo(p.c_str(), 0600) == 0; }, kTestFileScreen,
       2, "not a regular file (a folder, FIFO, device or socket)"},
      {"/dev/zero", [](const fs::path& p) { return link_to(p, "/dev/zero"); }, kTestFileScreen, 2,
       "not a regular file (a folder, FIFO, device or socket)"},
      {"a folder", [](const fs::path& p) { return fs::create_directory(p); }, kTestFileScreen, 2,
       "not a regular file (a folder, FIFO, device or socket)"},
      {"a sparse file of 64 GB",
       [](const fs::path& p) {
         write_bytes(p, "t,1,2\r\n");
         fs::resize_file(p, std::uintmax_t{64} << 30);
         return true;
       },
       kTestFileScreen, 2, "larger than 64 MB, not a test file"},
      // Its reads fail at once.
      {"/proc/self/mem", [](const fs::path& p) { return link_to(p, "/proc/self/mem"); },
       kFormatScreen, 2, "the read failed or the file changed while it was read"},
      // Its size says 0 but it holds more: it grows while read.
      {"a file that grows while read",
       [](const fs::path& p) { return link_to(p, "/proc/self/status"); }, kFormatScreen, 2,
       "the read failed or the file changed while it was read"},
      // Its size says 4096 but a read gives a few bytes: it ends before its length.
      {"a file that ends before its length",
       [](const fs::path& p) { return link_to(p, "/sys/devices/system/cpu/online"); },
       kFormatScreen, 2, "the read failed or the file changed while it was read"},
      // Eight megabytes without a line end: the title is its first 255 characters, and the
      // file ends before the counts.
      {"a line of 8 MB without a line end",
       [](const fs::path& p) {
         write_bytes(p, std::string(8 << 20, 'x'));
         return true;
       },
       kFormatScreen, 1, ""},
  };
  return cases;
}

TEST(HostileInput, TheTestModeShowsItsErrorScreen) {
  for (const Hostile& c : hostile_cases()) {
    TempDir tests;
    TempDir out;
    if (!c.make(tests / "FREN.TST")) continue;
    const auto r = run_headless(into_test("1") + "{SNAP}{ENTER}{SNAP}", drive_args(tests, out));
    ASSERT_GE(r.screens.size(), 2u) << c.name;
    EXPECT_EQ(screen_row(r.screens[0], 1), c.screen) << c.name;
    // After ENTER the group screen is asked again.
    EXPECT_EQ(screen_text(r.screens[1], 2, 10, 21), "1 - Spanish Explorers") << c.name;
  }
}

TEST(HostileInput, CheckAndExportSayWhyAndWriteNothing) {
  for (const Hostile& c : hostile_cases()) {
    TempDir dir;
    const fs::path file = dir / "T.TST";
    if (!c.make(file)) continue;
    const std::string out_file = (dir / "OUT.GIFT").string();
    const ToolRun check = run_tool({"--check", file.string()});
    const ToolRun exported = run_tool({"--export", "gift", file.string(), out_file});
    EXPECT_EQ(check.status, c.tool_status) << c.name;
    EXPECT_EQ(exported.status, c.tool_status) << c.name;
    if (c.tool_status == 2) {
      const std::string why = file.string() + ": cannot read: " + c.reason + "\n";
      EXPECT_EQ(check.err, why) << c.name;
      EXPECT_EQ(check.out, "") << c.name;
      EXPECT_EQ(exported.err, why) << c.name;
      EXPECT_FALSE(fs::exists(out_file)) << c.name;
    } else {
      EXPECT_NE(check.out.find(": the file ends before the question count; the test does not "
                               "load\n"),
                std::string::npos)
          << c.name;
    }
  }
}

}  // namespace
}  // namespace zf::test
