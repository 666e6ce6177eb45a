// Standard output that remembers why a write failed: a full disk's device, a reader gone, a
// descriptor that was closed; and a stream that writes everything says nothing.
#include "system/checked_output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "support/small_disk.hpp"

namespace zf {
namespace {

namespace fs = std::filesystem;

TEST(CheckedOutput, AllWrittenSaysNothing) {
  const fs::path path = fs::temp_directory_path() / ("zf_checked_" + std::to_string(::getpid()));
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  {
    CheckedOutput buffer(fd);
    std::ostream out(&buffer);
    out << "small" << std::string(200000, 'x') << "end";
    EXPECT_EQ(output_failure(out), "");
  }
  ::close(fd);
  std::ifstream in(path, std::ios::binary);
  std::stringstream back;
  back << in.rdbuf();
  EXPECT_EQ(back.str(), "small" + std::string(200000, 'x') + "end");
  fs::remove(path);
}

TEST(CheckedOutput, TheFirstFailureIsKept) {
  // A reader gone: the write fails with EPIPE (the signal ignored, as the console does).
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  const auto previous = std::signal(SIGPIPE, SIG_IGN);
  {
    CheckedOutput buffer(pipe_fds[1]);
    std::ostream out(&buffer);
    out << "lost";
    EXPECT_EQ(output_failure(out), "Broken pipe");
    EXPECT_EQ(buffer.failed_errno(), EPIPE);
  }
  std::signal(SIGPIPE, previous);
  ::close(pipe_fds[1]);
  // A descriptor that was closed when the program started: every write fails, none is tried.
  {
    CheckedOutput buffer(1, true);
    std::ostream out(&buffer);
    EXPECT_EQ(output_failure(out), "Bad file descriptor");  // told even before a write
  }
  // A full disk's device, a node of the test's own.
  const fs::path dir = fs::temp_directory_path() / ("zf_checked_dir_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  if (test::make_character_device(dir / "full", 1, 7)) {
    const int fd = ::open((dir / "full").c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    CheckedOutput buffer(fd);
    std::ostream out(&buffer);
    out << std::string(100000, 'x');
    EXPECT_FALSE(out);  // a piece larger than the buffer fails at once
    EXPECT_EQ(output_failure(out), "No space left on device");
    ::close(fd);
  }
  fs::remove_all(dir);
  // Any other stream that failed: the reason is not known.
  std::ostringstream plain;
  plain.setstate(std::ios::badbit);
  EXPECT_EQ(output_failure(plain), "Input/output error");
}

}  // namespace
}  // namespace zf
