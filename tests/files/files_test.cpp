// Sequential files: whole input files, writing with CR LF, temporary names, drives.
#include "files/files.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "files/drives.hpp"
#include "system/errors.hpp"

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
  fs::path dir_;
  DriveMap drives_;
};

// An input file is read whole at open and handed over as it stands; what its bytes mean is
// the test file reader's business.
TEST_F(FilesTest, AnInputFileIsHandedOverWhole) {
  const std::string bytes =
      "Le\xC3\xB3n\r\n\x1a"
      "after\n";
  write("T.TXT", bytes);
  FileTable files(drives_);
  ASSERT_EQ(files.open("A:T.TXT", 'I', 1), 0);
  FileBytes text;
  EXPECT_EQ(files.take_text(1, text), 0);
  EXPECT_EQ(text.view(), bytes);
  // Taken means closed: the number is free again.
  EXPECT_EQ(files.take_text(1, text), kErrBadFileNumber);
  EXPECT_EQ(files.open("A:T.TXT", 'I', 1), 0);
}

// Only a regular file is read, and nothing waits on one that is not: a FIFO, a device or a
// folder is a file that is not there; a read that fails is a device error at the read.
TEST_F(FilesTest, OnlyARegularFileIsRead) {
  ASSERT_EQ(::mkfifo((dir_ / "FIFO.TST").c_str(), 0600), 0);
  fs::create_symlink("/dev/zero", dir_ / "ZERO.TST");
  fs::create_directories(dir_ / "DIR.TST");
  FileTable files(drives_);
  for (const char* name : {"A:FIFO.TST", "A:ZERO.TST", "A:DIR.TST"})
    EXPECT_EQ(files.open(name, 'I', 1), kErrFileNotFound) << name;
  DriveMap proc;
  proc.map('P', "/proc/self");
  FileTable proc_files(proc);
  ASSERT_EQ(proc_files.open("P:MEM", 'I', 1), 0);
  FileBytes text("x");
  EXPECT_EQ(proc_files.take_text(1, text), kErrDeviceIo);
  EXPECT_TRUE(text.empty());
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

// A piece may hold line ends: a tab after it counts from its last line's start. A large piece
// goes out after the bytes still waiting, in order.
TEST_F(FilesTest, ColumnsCountFromAPiecesLastLineAndLargePiecesKeepTheirOrder) {
  FileTable files(drives_);
  ASSERT_EQ(files.open("A:L.EXM", 'O', 1), 0);
  files.write_text(1, "first\r\nab");
  files.write_tab(1, 5);
  files.write_text(1, "x\r\n");
  files.write_tab(1, 3);
  const std::string large(100000, 'L');
  files.write_text(1, large);
  files.write_bytes(1, "\r\n\xC3\xB3y");
  files.write_tab(1, 4);
  files.write_bytes(1, "z");
  ASSERT_EQ(files.close(1), 0);
  EXPECT_EQ(read(dir_ / "L.EXM"), "first\r\nab  x\r\n  " + large + "\r\n\xC3\xB3y z");
}

// A key manifest written again by a later run keeps the mode, owner and group the teacher
// gave the first one.
TEST_F(FilesTest, AFileWrittenAgainKeepsItsModeAndOwner) {
  const fs::path key = dir_ / "Tests" / "FREN_KEY.CSV";
  write("Tests/FREN_KEY.CSV", "old");
  ASSERT_EQ(::chmod(key.c_str(), 0640), 0);
  const bool given_away = ::chown(key.c_str(), 12345, 23456) == 0;
  FileTable files(drives_);
  ASSERT_EQ(files.open("C:\\TESTS\\FREN_KEY.CSV", 'O', 2), 0);
  files.write_text(2, "new");
  ASSERT_EQ(files.close(2), 0);
  EXPECT_EQ(read(key), "new");
  struct stat st {};
  ASSERT_EQ(::stat(key.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (given_away) {
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
  }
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

// Typed names are CP437 and folder names UTF-8: "\x81bungen" is "übungen" and finds
// "Übungen", case-blind for the letters CP437 has; ".." at the root of a drive stays there.
TEST_F(FilesTest, TypedNamesMatchThroughCp437AndStayOnTheirDrive) {
  const std::string folder = std::string("\xC3\x9C") + "bungen";  // "Übungen" in UTF-8
  fs::create_directories(dir_ / folder);
  write(folder + "/span.tst", "x\r\n");
  const std::string small_u = "\x81";  // "ü" in CP437
  const std::string capital_u = "\x9A";
  fs::path path;
  ASSERT_EQ(drives_.resolve("C:\\" + small_u + "BUNGEN\\SPAN.TST", false, path), 0);
  EXPECT_EQ(path, dir_ / folder / "span.tst");
  ASSERT_EQ(drives_.resolve(
                "C:" + capital_u + "bungen\\..\\..\\Tests\\..\\" + small_u + "bungen\\span.tst",
                false, path),
            0);
  EXPECT_EQ(path, dir_ / folder / "span.tst");
  // From the root, ".." goes nowhere: C:..\SPAN.TST is C:SPAN.TST.
  write("SPAN.TST", "x\r\n");
  DriveMap inner;
  inner.map('C', dir_ / "Tests");
  EXPECT_EQ(inner.resolve("C:..\\..\\SPAN.TST", false, path), kErrFileNotFound);
  write("Tests/SPAN.TST", "y\r\n");
  ASSERT_EQ(inner.resolve("C:..\\..\\SPAN.TST", false, path), 0);
  EXPECT_EQ(path, dir_ / "Tests" / "SPAN.TST");
}

}  // namespace
}  // namespace zf
