// What libraries write to standard error while the program runs: swallowed, or kept and shown
// afterwards with ZANDERFELL_DEBUG=1.
#include "system/quiet_stderr.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace zf {
namespace {

// Standard error of this process goes to a temporary file while the capture lasts.
class StderrCapture {
 public:
  StderrCapture() {
    char path[] = "/tmp/zanderfell-test-XXXXXX";
    file_ = mkstemp(path);
    unlink(path);
    saved_ = dup(STDERR_FILENO);
    dup2(file_, STDERR_FILENO);
  }
  ~StderrCapture() {
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(file_);
  }
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  std::string text() const {
    std::string out;
    char buffer[256];
    ssize_t n = 0;
    for (off_t at = 0; (n = pread(file_, buffer, sizeof buffer, at)) > 0; at += n) {
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int file_ = -1;
  int saved_ = -1;
};

// Once through stdio and once straight to the descriptor, as libraries do either.
void library_says(const std::string& text) {
  std::fputs(text.c_str(), stderr);
  ASSERT_EQ(write(STDERR_FILENO, text.data(), text.size()), static_cast<ssize_t>(text.size()));
}

TEST(QuietStderr, SwallowsWhatIsWrittenMeanwhile) {
  unsetenv("ZANDERFELL_DEBUG");
  StderrCapture capture;
  {
    QuietStderr quiet;
    EXPECT_GE(quiet.real_fd(), 0);
    EXPECT_EQ(quiet.kept_fd(), -1);
    library_says("ALSA lib pcm.c: Unknown PCM default\n");
    quiet.end();
    library_says("the program's own line\n");
  }
  EXPECT_EQ(capture.text(), "the program's own line\nthe program's own line\n");
}

TEST(QuietStderr, KeepsItForDebuggingAndShowsItAtTheEnd) {
  setenv("ZANDERFELL_DEBUG", "1", 1);
  StderrCapture capture;
  {
    QuietStderr quiet;
    EXPECT_GE(quiet.kept_fd(), 0);
    library_says("ALSA lib pcm.c: Unknown PCM default\n");
    EXPECT_EQ(capture.text(), "");  // nothing while it lasts
  }
  unsetenv("ZANDERFELL_DEBUG");
  EXPECT_EQ(capture.text(),
            "ALSA lib pcm.c: Unknown PCM default\nALSA lib pcm.c: Unknown PCM default\n");
}

}  // namespace
}  // namespace zf
