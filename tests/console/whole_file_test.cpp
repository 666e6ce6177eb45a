/*
 * Checks that read_whole_file returns a regular file's exact bytes and reports a distinct status
 * for a wrong file type, a missing path, an oversized file or a failed read. The fixture gives
 * each test a scratch folder, and its write helper creates a file there and returns the path to
 * pass straight to the reader.
 */
#include "console/whole_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace zf {
namespace {

namespace fs = std::filesystem;

class WholeFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    dir_ = fs::temp_directory_path() / ("zf_whole_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(WholeFileTest, ReadsARegularFileByteForByte) {
  // The explicit length 6 keeps the bytes after the embedded NUL, where a plain literal would stop
  // at three.
  const std::string bytes("A\r\n\0\x1a\xff", 6);
  std::string data = "old";
  EXPECT_EQ(read_whole_file(write("t.tst", bytes), data), WholeFileStatus::kRead);
  EXPECT_EQ(data, bytes);
  // data still holds the six bytes of the first read, so an empty result shows that old content is
  // replaced.
  EXPECT_EQ(read_whole_file(write("empty", ""), data), WholeFileStatus::kRead);
  EXPECT_TRUE(data.empty());
}

TEST_F(WholeFileTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  // No writer ever opens this pipe, so a plain blocking open for reading would hang the test.
  const std::string fifo = (dir_ / "fifo").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = (dir_ / "zero").string();
  fs::create_symlink("/dev/zero", link);
  std::string data;
  struct Case {
    std::string path;
    WholeFileStatus status;
  };
  for (const Case& c :
       {Case{fifo, WholeFileStatus::kNotRegular}, Case{link, WholeFileStatus::kNotRegular},
        Case{dir_.string(), WholeFileStatus::kNotRegular},
        Case{(dir_ / "missing").string(), WholeFileStatus::kNotFound},
        Case{"", WholeFileStatus::kNotFound}}) {
    EXPECT_EQ(read_whole_file(c.path, data), c.status) << c.path;
    EXPECT_TRUE(data.empty()) << c.path;
  }
}

TEST_F(WholeFileTest, RefusesAFileOverTheLimitWithoutReadingIt) {
  const std::string sparse = (dir_ / "sparse").string();
  { std::ofstream(sparse) << ""; }
  fs::resize_file(sparse, std::uintmax_t{64} << 30);  // 64 GB, no blocks
  std::string data;
  EXPECT_EQ(read_whole_file(sparse, data), WholeFileStatus::kTooLarge);
  // The limit is inclusive: with 4, five bytes are refused and four are read.
  EXPECT_EQ(read_whole_file(write("small", "12345"), data, 4), WholeFileStatus::kTooLarge);
  EXPECT_EQ(read_whole_file(write("exact", "1234"), data, 4), WholeFileStatus::kRead);
}

TEST_F(WholeFileTest, AFailingReadIsAReadFailure) {
  std::string data;
  // /proc/self/mem is a regular file whose reads at offset 0 fail.
  EXPECT_EQ(read_whole_file("/proc/self/mem", data), WholeFileStatus::kReadFailed);
}

}  // namespace
}  // namespace zf
