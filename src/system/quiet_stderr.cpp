/*
 * Points descriptor 2 at a sink and keeps a duplicate of the original, so that end() can put it
 * back. real_ is -1 whenever nothing is redirected, which makes end() do nothing on a second call
 * or after a failed setup. kept_ is set only when the sink is the debugging file.
 */
#include "system/quiet_stderr.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "system/write_fully.hpp"

#if defined(__SANITIZE_ADDRESS__)
#define ZF_SANITIZER_REPORTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define ZF_SANITIZER_REPORTS 1
#endif
#endif
#if defined(ZF_SANITIZER_REPORTS)
#include <sanitizer/common_interface_defs.h>
#endif

namespace zf {

namespace {

bool debugging() {
  const char* value = std::getenv("ZANDERFELL_DEBUG");
  return value != nullptr && std::strcmp(value, "1") == 0;
}

// An unlinked temporary file, or -1.
int open_kept_file() {
  const char* folder = std::getenv("TMPDIR");
  std::string path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
                     "/zanderfell-stderr-XXXXXX";
  // mkostemp replaces the X characters in path itself, so unlink gets the real name. The contents
  // last as long as a descriptor is open on them.
  const int fd = mkostemp(path.data(), O_CLOEXEC);
  if (fd >= 0) unlink(path.c_str());
  return fd;
}

// A sanitizer's report is the program's own: it goes to the real standard error.
void send_sanitizer_reports_to([[maybe_unused]] int fd) {
#if defined(ZF_SANITIZER_REPORTS)
  __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<std::intptr_t>(fd)));
#endif
}

}  // namespace

QuietStderr::QuietStderr() {
  // Text already buffered must leave before the switch, or it would end up in the sink.
  std::fflush(stderr);
  const bool keep = debugging();
  const int sink = keep ? open_kept_file() : open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (sink < 0) return;
  // The duplicate gets number 3 or higher, clear of the three standard descriptors.
  real_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (real_ < 0 || dup2(sink, STDERR_FILENO) < 0) {
    if (real_ >= 0) close(real_);
    real_ = -1;
    close(sink);
    return;
  }
  if (keep) {
    kept_ = sink;
  } else {
    // Descriptor 2 still refers to the null device after this close.
    close(sink);
  }
  send_sanitizer_reports_to(real_);
}

void QuietStderr::end() {
  if (real_ < 0) return;
  // Whatever is still buffered belongs to the quiet period, so it goes to the sink before the
  // original returns.
  std::fflush(stderr);
  dup2(real_, STDERR_FILENO);
  close(real_);
  real_ = -1;
  send_sanitizer_reports_to(STDERR_FILENO);
  if (kept_ < 0) return;
  // Copied whole, a read or a write cut short by a signal taken up again.
  char buffer[4096];
  // Descriptor 2 shared its file offset with kept_, which therefore stands after the last write
  // and must go back to the start.
  bool copying = lseek(kept_, 0, SEEK_SET) == 0;
  while (copying) {
    const ssize_t n = read(kept_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    std::size_t taken = 0;
    copying = write_fully(STDERR_FILENO, {buffer, static_cast<std::size_t>(n)}, taken) == 0;
  }
  close(kept_);
  kept_ = -1;
}

}  // namespace zf
