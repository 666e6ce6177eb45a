// The results log's appends: a header only in front of the first row, whole rows from copies
// of the program writing at once, and a failure told instead of a lost row passed over.
#include "files/append_log.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>

#include "support/file_size_limit.hpp"
#include "support/small_disk.hpp"
#include "system/local_time.hpp"
#include "system/sha256.hpp"

namespace zf {
namespace {

namespace fs = std::filesystem;

const std::string kHeader = "time,user,score\r\n";

class AppendLog : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "zf_log_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  // Two processes released at once, each appending rows made by row(process, n).
  void two_writers(const std::string& log, int rows, std::size_t width) {
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
      children[p] = ::fork();
      ASSERT_GE(children[p], 0);
      if (children[p] == 0) {
        ::close(gate[1]);
        char go;
        if (::read(gate[0], &go, 1) < 0) ::_exit(3);  // returns at the end of file
        int failed = 0;
        for (int n = 0; n < rows; ++n) {
          std::string why;
          if (!append_log_row(log, kHeader, row(p, n, width), why)) ++failed;
        }
        ::_exit(failed ? 1 : 0);
      }
    }
    ::close(gate[0]);
    ::close(gate[1]);  // end of file releases both at once
    for (const pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
  }
  static std::string row(int process, int n, std::size_t width) {
    const std::string id = std::to_string(process) + "," + std::to_string(n) + ",";
    return id + std::string(width, static_cast<char>('a' + process)) + "\r\n";
  }

  fs::path dir_;
};

TEST_F(AppendLog, HeaderOnlyInFrontOfTheFirstRow) {
  const std::string log = path("results.csv");
  std::string why;
  ASSERT_TRUE(append_log_row(log, kHeader, "1\r\n", why)) << why;
  ASSERT_TRUE(append_log_row(log, kHeader, "2\r\n", why)) << why;
  EXPECT_EQ(read(log), kHeader + "1\r\n2\r\n");
  // A file that is there but empty is new to the log.
  const std::string empty = path("empty.csv");
  std::ofstream(empty).close();
  ASSERT_TRUE(append_log_row(empty, kHeader, "1\r\n", why)) << why;
  EXPECT_EQ(read(empty), kHeader + "1\r\n");
}

TEST_F(AppendLog, WhatCannotBeWrittenIsTold) {
  fs::create_directory(dir_ / "folder");
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  for (const std::string& target :
       {path("folder"), path("missing/results.csv"), path("fifo"), std::string()}) {
    std::string why;
    EXPECT_FALSE(append_log_row(target, kHeader, "1\r\n", why)) << target;
    EXPECT_FALSE(why.empty()) << target;
  }
  // A device, not a log: a private node of the full disk's device, never the machine's own.
  if (test::make_character_device(path("full"), 1, 7)) {
    std::string why;
    EXPECT_FALSE(append_log_row(path("full"), kHeader, "1\r\n", why));
    EXPECT_EQ(why, "not a regular file");
  }
}

// On a disk that fills, a row that goes out only in part is taken back: the log keeps its
// whole rows and the next row starts a line of its own.
TEST_F(AppendLog, ARowCutShortByAFullDiskIsTakenBack) {
  test::SmallDisk disk(64 * 1024);
  const std::string log = disk.mounted() ? (disk / "results.csv").string() : path("results.csv");
  if (!disk.mounted()) std::cerr << "no tmpfs may be mounted here: a file size limit stands in\n";
  std::string why;
  for (int n = 0; n < 3; ++n) ASSERT_TRUE(append_log_row(log, kHeader, row(0, n, 90), why)) << why;
  const std::string before = read(log);
  const std::string long_row = row(1, 0, 20000);
  {
    std::optional<test::FileSizeLimit> limit;
    if (disk.mounted()) {
      disk.fill();
    } else {
      limit.emplace(before.size() + 100);
    }
    EXPECT_FALSE(append_log_row(log, kHeader, long_row, why));
    EXPECT_EQ(why, disk.mounted() ? "No space left on device" : "File too large");
    EXPECT_EQ(read(log), before);
    disk.remove_filler();
  }
  ASSERT_TRUE(append_log_row(log, kHeader, row(0, 3, 90), why)) << why;
  EXPECT_EQ(read(log), before + row(0, 3, 90));
}

TEST_F(AppendLog, TwoProcessesAtOnceNeverMixRows) {
  // Rows longer than a pipe buffer, so a split write would show.
  constexpr int kRows = 300;
  constexpr std::size_t kWidth = 6000;
  const std::string log = path("shared.csv");
  two_writers(log, kRows, kWidth);
  std::istringstream in(read(log));
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(line + "\n", kHeader);
  std::map<int, int> next;  // each process's rows come whole and in its own order
  int count = 0;
  while (std::getline(in, line)) {
    const int process = line[0] - '0';
    ASSERT_TRUE(process == 0 || process == 1) << line.substr(0, 20);
    EXPECT_EQ(line + "\n", row(process, next[process]++, kWidth)) << count;
    ++count;
  }
  EXPECT_EQ(count, 2 * kRows);
  EXPECT_EQ(next[0], kRows);
  EXPECT_EQ(next[1], kRows);
}

TEST_F(AppendLog, TwoProcessesCreatingTheLogWriteOneHeader) {
  for (int round = 0; round < 40; ++round) {
    const std::string log = path("new" + std::to_string(round) + ".csv");
    two_writers(log, 1, 10);
    const std::string bytes = read(log);
    EXPECT_EQ(bytes.find(kHeader), 0u) << round;
    EXPECT_EQ(bytes.find(kHeader, 1), std::string::npos) << round;
    EXPECT_EQ(bytes.size(), kHeader.size() + 2 * row(0, 0, 10).size()) << round;
  }
}

TEST(Sha256, KnownDigests) {
  EXPECT_EQ(sha256_hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(sha256_hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(LocalTime, Iso8601WithItsOffset) {
  struct Case {
    const char* zone;
    const char* text;
  };
  for (const Case& c :
       {Case{"UTC0", "1970-01-02T00:00:00+00:00"}, Case{"CET-1", "1970-01-02T01:00:00+01:00"},
        Case{"EST5", "1970-01-01T19:00:00-05:00"}, Case{"IST-5:30", "1970-01-02T05:30:00+05:30"}}) {
    ::setenv("TZ", c.zone, 1);
    ::tzset();
    EXPECT_EQ(local_time_iso8601(86400), c.text) << c.zone;
  }
  ::unsetenv("TZ");
  ::tzset();
}

}  // namespace
}  // namespace zf
