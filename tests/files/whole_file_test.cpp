/*
 * Writes small or specially made files and checks what read_whole_file returns for them, both the
 * status and the bytes handed back. Most tests read into a string; the survey tests read into
 * FileBytes, which also carries facts about the bytes, and compare these with a separate count
 * made here. The fixture's folder holds the inputs and is removed after each test.
 */
#include "files/whole_file.hpp"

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
    dir_ = fs::temp_directory_path() / ("zf_whole_file_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  // Returns the path only after the unnamed stream has been destroyed, so the caller can read the
  // file at once.
  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path p = dir_ / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.string();
  }
  fs::path dir_;
};

TEST_F(WholeFileTest, ReadsARegularFileByteForByte) {
  // The length is given because the bytes contain a zero; without it the string would stop after
  // "A\r\n".
  const std::string bytes("A\r\n\0\x1a\xff", 6);
  // Starting with old text shows that a read replaces what was there and does not append. The
  // empty file below must likewise clear the six bytes.
  std::string data = "old";
  EXPECT_EQ(read_whole_file(write("t.tst", bytes), data), WholeFileStatus::kRead);
  EXPECT_EQ(data, bytes);
  EXPECT_EQ(read_whole_file(write("empty", ""), data), WholeFileStatus::kRead);
  EXPECT_TRUE(data.empty());
}

TEST_F(WholeFileTest, RefusesWhatIsNotARegularFileWithoutBlocking) {
  const std::string fifo = (dir_ / "fifo").string();
  // Nobody writes to this FIFO, so an ordinary blocking open for reading would hang the test.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = (dir_ / "zero").string();
  // The link leads to a device that never reaches end of file; the type that counts is the
  // target's, not the link's.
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
  // The shift is done in uintmax_t because 64 << 30 does not fit an int.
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

// The survey of a read, counted or not, agrees with a plain count of the bytes before Ctrl-Z,
// also across the pieces the file is read in.
TEST_F(WholeFileTest, TheSurveyOfAReadAgreesWithAPlainCountOfItsBytes) {
  std::string bytes;
  for (int i = 0; bytes.size() < 700000; ++i) {
    bytes += "line " + std::to_string(i);
    // The test for 7 comes first: i = 0 and 35 end in LF, 5 in CR, 1 in CR LF. All three line ends
    // are thus mixed throughout.
    bytes += i % 7 == 0 ? "\n" : i % 5 == 0 ? "\r" : "\r\n";
  }
  bytes[(std::size_t{1} << 18) - 1] = '\r';  // a CR LF pair split between two pieces
  bytes[std::size_t{1} << 18] = '\n';
  std::string with_high = bytes;
  with_high[600000] = static_cast<char>(0x81);
  std::string after_mark = bytes;
  // The high byte at 650000 lies behind the mark at 500000, so beyond_ascii must stay false for
  // this text.
  after_mark[500000] = '\x1a';
  after_mark[650000] = static_cast<char>(0xC9);
  for (const std::string* text : {&bytes, &with_high, &after_mark}) {
    const std::string path = write("survey.txt", *text);
    // Without a mark, find gives npos and substr keeps the whole text.
    const std::string counted_text = text->substr(0, text->find('\x1a'));
    std::size_t lf = 0, cr = 0, pairs = 0;
    bool high = false;
    for (std::size_t i = 0; i < counted_text.size(); ++i) {
      lf += counted_text[i] == '\n';
      cr += counted_text[i] == '\r';
      pairs +=
          counted_text[i] == '\r' && i + 1 < counted_text.size() && counted_text[i + 1] == '\n';
      high = high || static_cast<unsigned char>(counted_text[i]) > 127;
    }
    // The flags and end_mark must hold either way; the three totals are compared only when
    // counting was asked for.
    for (const bool count : {false, true}) {
      FileBytes data;
      ASSERT_EQ(read_whole_file(path, data, kWholeFileLimit, count), WholeFileStatus::kRead);
      const ByteSurvey& s = data.survey();
      EXPECT_TRUE(s.taken);
      EXPECT_EQ(s.beyond_ascii, high) << count;
      EXPECT_TRUE(s.carriage_return);
      // This is 500000 for after_mark and npos for the other two texts.
      EXPECT_EQ(s.end_mark, text->find('\x1a'));
      EXPECT_EQ(s.counted, count);
      if (count) {
        EXPECT_EQ(s.line_feeds, lf);
        EXPECT_EQ(s.carriage_returns, cr);
        EXPECT_EQ(s.cr_lf_pairs, pairs);
      }
    }
  }
  // The texts above all contain a CR, so this one covers carriage_return being false.
  FileBytes lf_only;
  ASSERT_EQ(read_whole_file(write("lf.txt", "a\nb\n"), lf_only, kWholeFileLimit, true),
            WholeFileStatus::kRead);
  EXPECT_FALSE(lf_only.survey().carriage_return);
  EXPECT_FALSE(lf_only.survey().beyond_ascii);
  EXPECT_EQ(lf_only.survey().line_feeds, 2u);
}

}  // namespace
}  // namespace zf
