/*
 * Opens a file, pipe or device without blocking and pushes bytes into it, looking again in short
 * slices while it takes none. Failures come back as error numbers with errno telling the cause,
 * and the count of bytes taken lets a caller offer only the rest again.
 */
#include "printing/print_target.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "printing/printer.hpp"
#include "system/errors.hpp"

namespace zf {

namespace {
constexpr int kSliceMs = 100;  // a full pipe or a busy device is looked at this often
}  // namespace

int open_print_target(const std::string& path, bool create) {
  // O_NONBLOCK makes opening a pipe that has no reader fail at once, and O_APPEND puts each write
  // at a file's end.
  const int flags =
      O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
  return ::open(path.c_str(), flags, 0666);
}

int write_print_bytes(int fd, std::string_view bytes, std::size_t& taken,
                      const std::function<bool()>& ended) {
  using Clock = std::chrono::steady_clock;
  const auto wait = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(kPrinterWaitSeconds));
  taken = 0;
  auto deadline = Clock::now() + wait;
  while (taken < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + taken, bytes.size() - taken);
    if (n > 0) {
      taken += static_cast<std::size_t>(n);
      deadline = Clock::now() + wait;  // the wait is for a target that takes nothing at all
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if ((ended && ended()) || Clock::now() >= deadline) {
        errno = ETIMEDOUT;
        return kErrDeviceTimeout;
      }
      // The result of poll is not needed: the next write finds out whether there is room.
      pollfd out{fd, POLLOUT, 0};
      ::poll(&out, 1, kSliceMs);
      continue;
    }
    // A write that returns 0 sets no errno, so a cause is supplied here.
    if (n == 0) errno = EIO;
    return kErrDeviceIo;
  }
  return 0;
}

std::string took_nothing_reason() {
  return "The printer took no bytes for " + std::to_string(static_cast<int>(kPrinterWaitSeconds)) +
         " seconds.";
}

}  // namespace zf
