/*
 * Runs replace_file on real files in a scratch folder and judges it from outside, by its return
 * value, the reason left in `why`, and what the folder then holds. The fixture makes the folder
 * before a test and removes it afterwards, so a listing shows a leftover temporary as an extra
 * name. Ordinary files are expected to be replaced as a whole, with mode and owner kept, while
 * devices and FIFOs are written in place and other kinds are refused. Some checks need the right
 * to make device nodes or give files away, and are skipped without it.
 */
#include "files/replace_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>
#include <vector>

#include "support/file_size_limit.hpp"
#include "support/small_disk.hpp"

namespace zf {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF as written. A file that cannot be opened reads as "", the same as an
// empty one, so the tests compare against text that is not empty.
std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReplaceFileTest : public ::testing::Test {
 protected:
  // The process id keeps test processes running at once apart. Tests within one process share the
  // path, so they rely on TearDown having emptied it.
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("zf_replace_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(ReplaceFileTest, WritesOrReplacesTheWholeFileAndLeavesNoTemporary) {
  const fs::path out = dir_ / "OUT.TXT";
  std::string why;
  ASSERT_TRUE(replace_file(out.string(), "first", why)) << why;
  // The first call found no file at this name; this one has a file to replace.
  ASSERT_TRUE(replace_file(out.string(), "second\r\n", why)) << why;
  EXPECT_EQ(contents(out), "second\r\n");
  // OUT.TXT is the one entry; a temporary left by either call would make it 2.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(ReplaceFileTest, ASymlinkIsReplacedNotFollowed) {
  const fs::path target = dir_ / "target";
  // The unnamed stream is destroyed at the end of the statement, so the bytes are in the file
  // before replace_file runs.
  std::ofstream(target) << "kept";
  const fs::path link = dir_ / "link";
  fs::create_symlink(target, link);
  std::string why;
  ASSERT_TRUE(replace_file(link.string(), "new", why)) << why;
  EXPECT_EQ(contents(target), "kept");
  EXPECT_FALSE(fs::is_symlink(link));
  EXPECT_EQ(contents(link), "new");
}

TEST_F(ReplaceFileTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  std::string why;
  // The parent folder does not exist, so there is nowhere to put even a temporary.
  EXPECT_FALSE(replace_file((dir_ / "missing" / "OUT").string(), "x", why));
  EXPECT_FALSE(why.empty());
  // A file size limit makes the write fail half-way, as a full disk does.
  const fs::path old = dir_ / "OLD";
  std::ofstream(old) << "old";
  bool ok = true;
  {
    // The inner block ends the limit object's life before the checks. The 100000 bytes asked for
    // are far beyond the 4096 allowed.
    const test::FileSizeLimit limit(4096);
    ok = replace_file(old.string(), std::string(100000, 'x'), why);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(contents(old), "old");
  // The one entry is OLD. A folder "missing" created by the first call would be counted here too.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

// Directory order is unspecified, so the names are sorted to make lists comparable.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// A device or a FIFO at the name is written as it stands and stays what it was; a folder, a
// socket or a block device is refused before anything is written.
TEST_F(ReplaceFileTest, DevicesAndFifosAreWrittenDirectlyOthersRefused) {
  // On Linux 1,3 is the null device and 1,7 the full one. The skip leaves the whole test, so the
  // FIFO, folder and socket cases are not run either.
  if (!test::make_character_device(dir_ / "null", 1, 3) ||
      !test::make_character_device(dir_ / "full", 1, 7) || !test::make_block_device(dir_ / "disk"))
    GTEST_SKIP() << "this process may not make device nodes";
  // A link to a device is followed and stays a link, unlike a link to a regular file, which is
  // itself replaced.
  fs::create_symlink(dir_ / "null", dir_ / "to-null");
  std::string why;
  for (const char* name : {"null", "to-null"}) {
    EXPECT_TRUE(replace_file((dir_ / name).string(), "bytes", why)) << name << ": " << why;
  }
  EXPECT_TRUE(fs::is_character_file(dir_ / "null"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "to-null"));
  // The full disk's device: the failure of the write itself is what is told.
  EXPECT_FALSE(replace_file((dir_ / "full").string(), "bytes", why));
  EXPECT_EQ(why, "No space left on device");
  EXPECT_TRUE(fs::is_character_file(dir_ / "full"));

  ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  std::string heard;
  // Opening a FIFO waits for the other end, so reader and writer need separate threads. The reader
  // stops at end of file, once the writing end is closed, and `heard` is looked at only after the
  // join.
  std::thread reader([&] {
    std::ifstream in(dir_ / "fifo", std::ios::binary);
    heard.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  });
  EXPECT_TRUE(replace_file((dir_ / "fifo").string(), "through the pipe", why)) << why;
  reader.join();
  EXPECT_EQ(heard, "through the pipe");
  EXPECT_TRUE(fs::is_fifo(dir_ / "fifo"));

  fs::create_directory(dir_ / "folder");
  const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = (dir_ / "socket").string();
  // Strictly less, because the copy below takes size() + 1 bytes to include the closing zero.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  // Binding is what creates the socket's name in the folder; closing the descriptor later does not
  // remove it.
  ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  struct Case {
    const char* name;
    const char* why;
  };
  for (const Case& c : {Case{"folder", "it is a directory"}, Case{"socket", "it is a socket"},
                        Case{"disk", "it is a block device"}}) {
    EXPECT_FALSE(replace_file((dir_ / c.name).string(), "bytes", why)) << c.name;
    EXPECT_EQ(why, c.why);
  }
  ::close(sock);
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  EXPECT_TRUE(fs::is_empty(dir_ / "folder"));
  EXPECT_TRUE(fs::is_socket(dir_ / "socket"));
  EXPECT_TRUE(fs::is_block_file(dir_ / "disk"));
  // The full listing shows that neither the writes nor the refusals left a temporary.
  EXPECT_EQ(names_in(dir_), (std::vector<std::string>{"disk", "fifo", "folder", "full", "null",
                                                      "socket", "to-null"}));
}

// A file replaced keeps its mode, owner and group (a private grades file stays private); a
// new one takes the umask.
TEST_F(ReplaceFileTest, AReplacedFileKeepsItsModeAndOwner) {
  const fs::path grades = dir_ / "grades.csv";
  std::ofstream(grades) << "old";
  ASSERT_EQ(::chmod(grades.c_str(), 0600), 0);
  // Giving a file away needs privilege, so the result is remembered and the owner is checked only
  // if it worked.
  const bool given_away = ::chown(grades.c_str(), 12345, 23456) == 0;
  std::string why;
  ASSERT_TRUE(replace_file(grades.string(), "new", why)) << why;
  struct stat st {};
  ASSERT_EQ(::stat(grades.c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  if (given_away) {
    EXPECT_EQ(st.st_uid, 12345u);
    EXPECT_EQ(st.st_gid, 23456u);
  }
  // A mode wider than a common umask allows: with 022, a plainly created file would get 0644, not
  // 0664.
  ASSERT_EQ(::chmod(grades.c_str(), 0664), 0);
  ASSERT_TRUE(replace_file(grades.string(), "newer", why)) << why;
  ASSERT_EQ(::stat(grades.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(contents(grades), "newer");

  // With 027, a creation mode of 0666 becomes 0640. The umask belongs to the whole process, so it
  // is put back before an assertion can leave the test.
  const mode_t before = ::umask(027);
  const bool written = replace_file((dir_ / "new.csv").string(), "x", why);
  ::umask(before);
  ASSERT_TRUE(written) << why;
  ASSERT_EQ(::stat((dir_ / "new.csv").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// The temporary's name is short, so an output name as long as a name may be still works.
TEST_F(ReplaceFileTest, ANameOf255BytesIsWritten) {
  // 251 + 4 = 255 bytes, the usual Linux limit for one name; a temporary named by adding to it
  // would not fit.
  const fs::path out = dir_ / (std::string(251, 'n') + ".TST");
  std::string why;
  ASSERT_TRUE(replace_file(out.string(), "long", why)) << why;
  EXPECT_EQ(contents(out), "long");
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{out.filename().string()});
}

// Writing an output sweeps away the temporaries of processes that are gone, and no other:
// not one whose process is alive, not one held locked (its writer is alive elsewhere), not
// a name of another program's.
TEST_F(ReplaceFileTest, StaleTemporariesOfGoneProcessesAreSwept) {
  // The child ends at once and is reaped by waitpid, so its id no longer names a process;
  // unreaped, it would still count as existing.
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = std::to_string(child);
  // The parent's id stands for a live process other than this one.
  const std::string alive = std::to_string(::getppid());
  for (const std::string& name : {".zanderfell-" + dead + "-1.tmp",
                                  ".zanderfell-" + dead + "-7.tmp", ".FREN_A.EXM." + dead + ".2"})
    std::ofstream(dir_ / name) << "left by a killed run";
  // In order: a live process, a file locked below, a name without number and ending, a foreign
  // name, and the output itself. The lock is taken through kept[1], so the order matters.
  const std::vector<std::string> kept = {".zanderfell-" + alive + "-1.tmp",
                                         ".zanderfell-" + dead + "-2.tmp", ".zanderfell-" + dead,
                                         ".notes.txt." + dead + ".1", "OUT"};
  for (const std::string& name : kept) std::ofstream(dir_ / name) << "kept";
  // flock belongs to the open file, not the process, so a second open within this process meets
  // the lock as well. It has to be held until replace_file returns.
  const int locked = ::open((dir_ / kept[1]).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(::flock(locked, LOCK_EX), 0);
  std::string why;
  ASSERT_TRUE(replace_file((dir_ / "OUT").string(), "new", why)) << why;
  ::close(locked);
  auto expected = kept;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir_), expected);
}

}  // namespace
}  // namespace zf
