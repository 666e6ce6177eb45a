// Key scripts and sound files that cannot be used: a named script that is not a regular file
// of bounded size, a bad key name met in a script read as it goes, a sound file that cannot be
// created. Each is one line and status 64, and no screen is printed.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "support/headless_run.hpp"

namespace zf {
namespace {

namespace fs = std::filesystem;

class Scratch {
 public:
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "zf_keys_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~Scratch() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

bool one_line(const std::string& text) {
  return !text.empty() && text.back() == '\n' && std::count(text.begin(), text.end(), '\n') == 1;
}

TEST(KeyScript, ANamedScriptThatIsNoRegularFileOfBoundedSizeIsRefused) {
  Scratch dir;
  const std::string fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A sparse file of 64 GB: refused by its size, nothing of it read.
  const std::string sparse = dir / "sparse";
  const int fd = ::open(sparse.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t{64} << 30), 0);
  ::close(fd);
  for (const std::string& path : {fifo, std::string("/dev/zero"), dir / "", sparse,
                                  std::string("/proc/self/mem"), dir / "missing"}) {
    SCOPED_TRACE(path);
    const auto r = test::run_tool({"--headless", "--keys", path});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_EQ(r.err.rfind("zanderfell: cannot read key script '" + path + "': ", 0), 0u) << r.err;
  }
}

// A named script is checked whole before the run, and then runs as one on a pipe would.
TEST(KeyScript, ANamedScriptIsCheckedWholeBeforeItRuns) {
  Scratch dir;
  const std::string bad = dir / "bad.keys";
  std::ofstream(bad) << "{ENTER}{SNAP}{BOGUS}";
  const auto refused = test::run_tool({"--headless", "--keys", bad});
  EXPECT_EQ(refused.status, 64);
  EXPECT_EQ(refused.out, "");
  EXPECT_EQ(refused.err, "zanderfell: unknown key {BOGUS} in key script\n");
  const std::string good = dir / "good.keys";
  std::ofstream(good) << "{ENTER}\n{SNAP}0Y{ENTER}";
  const auto ran = test::run_tool({"--headless", "--keys", good, "--seed", "1"});
  EXPECT_EQ(ran.status, 0);
  EXPECT_NE(ran.out.find("MAIN QUIZ MENU:"), std::string::npos);
}

TEST(KeyScript, ABadNameMetWhileTheScriptIsReadEndsWithStatus64) {
  for (const std::string bad : {"{NOSUCHKEY}", "{ENTER"}) {
    const auto r = test::run_headless("{ENTER}{SNAP}" + bad);
    EXPECT_EQ(r.status, 64) << bad;
    ASSERT_FALSE(r.screens.empty());
    EXPECT_EQ(test::screen_text(r.screens[0], 4, 15, 15), "MAIN QUIZ MENU:");  // run up to it
    EXPECT_TRUE(one_line(r.errors)) << r.errors;
    EXPECT_EQ(r.errors.rfind("zanderfell: ", 0), 0u) << r.errors;
  }
}

TEST(SoundFile, OneThatCannotBeCreatedIsRefusedBeforeAnything) {
  Scratch dir;
  fs::create_directory(dir / "folder");
  for (const std::string& setting : {"wav:" + dir / "missing/x.wav", "log:" + dir / "folder"}) {
    SCOPED_TRACE(setting);
    const auto r = test::run_tool({"--sound", setting, "--headless", "--keys", "-"});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(one_line(r.err)) << r.err;
    EXPECT_EQ(r.err.rfind("zanderfell: --sound: cannot create '", 0), 0u) << r.err;
  }
  // One that can be is made and written.
  const std::string log = dir / "tones.log";
  const auto r = test::run_headless("{ENTER}0Y{ENTER}", {"--sound", "log:" + log});
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(fs::file_size(log), 0u);
}

}  // namespace
}  // namespace zf
