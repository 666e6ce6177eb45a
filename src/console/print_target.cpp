/*
 * Opens a print destination for appending and writes bytes to it. The open does not wait, so a
 * pipe without a reader fails at once; later writes block as usual.
 */
#include "console/print_target.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "console/errors.hpp"

namespace zf {

int open_print_target(const std::string& path, bool create) {
  const int flags =
      O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// On failure taken still tells how many bytes went out.
int write_print_bytes(int fd, std::string_view bytes, std::size_t& taken) {
  taken = 0;
  while (taken < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + taken, bytes.size() - taken);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return kErrDeviceIo;
    taken += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace zf
