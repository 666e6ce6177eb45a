#include "files/replace_file.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/file_size_limit.hpp"

namespace zf {
namespace {

namespace fs = std::filesystem;

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class ReplaceFileTest : public ::testing::Test {
 protected:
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
  ASSERT_TRUE(replace_file(out.string(), "second\r\n", why)) << why;
  EXPECT_EQ(contents(out), "second\r\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

TEST_F(ReplaceFileTest, ASymlinkIsReplacedNotFollowed) {
  const fs::path target = dir_ / "target";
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
  EXPECT_FALSE(replace_file((dir_ / "missing" / "OUT").string(), "x", why));
  EXPECT_FALSE(why.empty());
  // A file size limit makes the write fail half-way, as a full disk does.
  const fs::path old = dir_ / "OLD";
  std::ofstream(old) << "old";
  bool ok = true;
  {
    const test::FileSizeLimit limit(4096);
    ok = replace_file(old.string(), std::string(100000, 'x'), why);
  }
  EXPECT_FALSE(ok);
  EXPECT_EQ(contents(old), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator{}), 1);
}

}  // namespace
}  // namespace zf
