// Sequential files: line and item reading, writing with CR LF, temporary names, drives.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include "console/drives.hpp"
#include "console/errors.hpp"
#include "console/files.hpp"

namespace zf {
namespace {

namespace fs = std::filesystem;

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("zf_files_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "Tests");
    drives_.map('A', dir_);
    drives_.map('C', dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> lines_of(const std::string& bytes) {
    write("T.TXT", bytes);
    FileTable files(drives_);
    EXPECT_EQ(files.open("A:T.TXT", 'I', 1), 0);
    std::vector<std::string> lines;
    std::string line;
    while (files.read_line(1, line) == 0) lines.push_back(line);
    EXPECT_EQ(files.read_line(1, line), kErrInputPastEnd);
    return lines;
  }

  fs::path dir_;
  DriveMap drives_;
};

using Lines = std::vector<std::string>;

TEST_F(FilesTest, LineReadingRules) {
  EXPECT_EQ(lines_of("one\r\ntwo\r\n"), (Lines{"one", "two"}));
  EXPECT_EQ(lines_of("one\r\ntwo"), (Lines{"one", "two"}));  // last line without an end
  EXPECT_EQ(lines_of("a\nb\r\nc"), (Lines{"a\nb", "c"}));    // a lone LF does not end a line
  EXPECT_EQ(lines_of("a\rb\r"), (Lines{"a", "b"}));          // CR alone does
  EXPECT_EQ(lines_of("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
  EXPECT_EQ(lines_of("a\r\nb\x1a" "c\r\n"), (Lines{"a", "b"}));  // Ctrl-Z ends the text
  EXPECT_EQ(lines_of(""), Lines{});
  EXPECT_EQ(lines_of("\x1a" "abc"), Lines{});
  // A line holds at most 255 characters; the rest is read as the next line.
  EXPECT_EQ(lines_of(std::string(300, 'x') + "\r\n"),
            (Lines{std::string(255, 'x'), std::string(45, 'x')}));
  EXPECT_EQ(lines_of(std::string(255, 'x') + "\r\ny\r\n"), (Lines{std::string(255, 'x'), "y"}));
  EXPECT_EQ(lines_of(std::string(256, 'x') + "\r\n"), (Lines{std::string(255, 'x'), "x"}));
}

TEST_F(FilesTest, LinesFoundInPlaceStandInTheReleasedText) {
  // A UTF-8 file with a Ctrl-Z: the places are in the converted text, which ends at the Ctrl-Z.
  write("T.TXT", "Le\xC3\xB3n\r\n" + std::string(300, 'x') +
                     "\r\n\r\nlast\x1a"
                     "after");
  FileTable files(drives_);
  ASSERT_EQ(files.open("A:T.TXT", 'I', 1), 0);
  std::vector<std::pair<std::size_t, std::string>> found;
  std::string_view line;
  std::size_t start = 0;
  while (files.next_line(1, line, start) == 0) found.emplace_back(start, std::string(line));
  const std::string text = files.release_text(1);
  EXPECT_EQ(text, "Le\xA2n\r\n" + std::string(300, 'x') + "\r\n\r\nlast");
  const std::vector<std::pair<std::size_t, std::string>> expected = {{0, "Le\xA2n"},
                                                                     {6, std::string(255, 'x')},
                                                                     {261, std::string(45, 'x')},
                                                                     {308, ""},
                                                                     {310, "last"}};
  EXPECT_EQ(found, expected);
  for (const auto& [at, content] : found) EXPECT_EQ(text.substr(at, content.size()), content);
  // Released means closed: the number is free again.
  EXPECT_EQ(files.next_line(1, line, start), kErrBadFileNumber);
  EXPECT_EQ(files.open("A:T.TXT", 'I', 1), 0);
}

TEST_F(FilesTest, Utf8FilesAreReadAsCp437) {
  // With a byte order mark, or valid UTF-8 beyond ASCII: converted; CP437 bytes stay.
  EXPECT_EQ(lines_of("\xEF\xBB\xBFPonce de Le\xC3\xB3n\r\n"), (Lines{"Ponce de Le\xA2n"}));
  EXPECT_EQ(lines_of("Jos\xC3\xA9 \xE2\x95\x90\r\n"), (Lines{"Jos\x82 \xCD"}));
  EXPECT_EQ(lines_of("Jos\x82\r\n"), (Lines{"Jos\x82"}));  // not UTF-8: CP437 as it is
  EXPECT_EQ(lines_of("\xEF\xBB\xBF\xE2\x82\xAC 5\r\n"), (Lines{"? 5"}));  // the euro sign
  EXPECT_EQ(lines_of("\xEF\xBB\xBFplain\r\n"), (Lines{"plain"}));
}

TEST_F(FilesTest, ExamFilesCanBeWrittenAsUtf8) {
  FileTable files(drives_);
  files.set_output_utf8(true);
  ASSERT_EQ(files.open("A:U.EXM", 'O', 1), 0);
  files.write_text(1, "Le\xA2n \xCD");
  files.write_tab(1, 12);
  files.write_text(1, "x");
  ASSERT_EQ(files.close(1), 0);
  // Columns count characters, not bytes.
  EXPECT_EQ(read(dir_ / "U.EXM"), "Le\xC3\xB3n \xE2\x95\x90" + std::string(5, ' ') + "x");
}

TEST_F(FilesTest, ItemReadingRules) {
  write("I.TXT", "\"Title, with comma\",20,4\r\n  plain item , 7\r\n\r\n9\r\n\"unclosed");
  FileTable files(drives_);
  ASSERT_EQ(files.open("A:I.TXT", 'I', 1), 0);
  std::vector<std::string> items;
  std::string item;
  while (files.read_item(1, item) == 0) items.push_back(item);
  EXPECT_EQ(items, (Lines{"Title, with comma", "20", "4", "plain item ", "7", "9", "unclosed"}));
  // After the items, line reading goes on from the next line.
  write("J.TXT", "title,2,3\r\n\\First\\\r\nright\r\n");
  ASSERT_EQ(files.open("A:J.TXT", 'I', 2), 0);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(files.read_item(2, item), 0);
  EXPECT_EQ(item, "3");
  ASSERT_EQ(files.read_line(2, item), 0);
  EXPECT_EQ(item, "\\First\\");
}

TEST_F(FilesTest, WritesCrLfAndRenamesIntoPlaceOnClose) {
  FileTable files(drives_);
  ASSERT_EQ(files.open("C:\\tests\\OUT.EXM", 'O', 1), 0);
  files.write_text(1, "  1:");
  files.write_tab(1, 6);
  files.write_text(1, "text");
  files.write_end_line(1);
  files.write_tab(1, 3);
  files.write_text(1, "x");
  files.write_tab(1, 2);  // already past column 2: the line is ended first
  files.write_text(1, "y");
  EXPECT_FALSE(fs::exists(dir_ / "Tests" / "OUT.EXM"));  // nothing under the real name yet
  ASSERT_EQ(files.close(1), 0);
  EXPECT_EQ(read(dir_ / "Tests" / "OUT.EXM"), "  1: text\r\n  x\r\n y");
  for (const auto& entry : fs::directory_iterator(dir_ / "Tests")) {
    EXPECT_EQ(entry.path().filename(), "OUT.EXM");  // no temporary left behind
  }
}

TEST_F(FilesTest, AnUnfinishedFileLeavesNothingBehind) {
  {
    FileTable files(drives_);
    ASSERT_EQ(files.open("A:HALF.EXM", 'O', 1), 0);
    files.write_text(1, "partial");
  }
  EXPECT_TRUE(fs::is_empty(dir_ / "Tests"));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // only the Tests folder
}

TEST_F(FilesTest, AWriteFailureIsADiskFailureAndNoFileIsLeft) {
  // A file-size limit makes the writes fail the way a full disk does.
  std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  FileTable files(drives_);
  ASSERT_EQ(files.open("A:BIG.EXM", 'O', 1), 0);
  int first_error = 0;
  for (int i = 0; i < 2000 && first_error == 0; ++i) {
    first_error = files.write_text(1, std::string(100, 'x'));
  }
  EXPECT_EQ(files.write_text(1, "more"), 0);  // reported once; the rest is dropped
  EXPECT_EQ(files.close(1), 0);
  ::setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_EQ(first_error, kErrDiskFull);
  EXPECT_FALSE(fs::exists(dir_ / "BIG.EXM"));
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);  // only the Tests folder: the temporary is gone too
}

TEST_F(FilesTest, OpenFailuresByNumber) {
  FileTable files(drives_);
  EXPECT_EQ(files.open("A:NOPE.TST", 'I', 1), kErrFileNotFound);
  EXPECT_EQ(files.open("Q:SPAN.TST", 'I', 1), kErrDiskNotReady);  // unmapped letter
  EXPECT_EQ(files.open("1:SPAN.TST", 'I', 1), kErrDiskNotReady);  // not a letter
  EXPECT_EQ(files.open("A:NOWHERE\\X.TST", 'I', 1), kErrPathNotFound);
  EXPECT_EQ(files.open("", 'I', 1), kErrFileNotFound);
  EXPECT_EQ(files.open(std::string("A:X\0Y", 5), 'I', 1), kErrFileNotFound);
  EXPECT_EQ(files.open("A:TESTS\\", 'I', 1), kErrFileNotFound);
  EXPECT_EQ(files.open("A:.TST", 'I', 1), kErrFileNotFound);
}

TEST_F(FilesTest, NamesMatchCaseBlind) {
  write("Tests/span.tst", "x\r\n");
  fs::path path;
  ASSERT_EQ(drives_.resolve("C:\\TESTS\\SPAN.TST", false, path), 0);
  EXPECT_EQ(path, dir_ / "Tests" / "span.tst");
  ASSERT_EQ(drives_.resolve("c:/tests/Span.Tst", false, path), 0);
  EXPECT_EQ(path, dir_ / "Tests" / "span.tst");
  ASSERT_EQ(drives_.resolve("C:\\TESTS\\NEW.EXM", true, path), 0);
  EXPECT_EQ(path, dir_ / "Tests" / "NEW.EXM");
}

}  // namespace
}  // namespace zf
