#include "printing/print_target.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "system/errors.hpp"
#include "system/write_fully.hpp"

namespace zf {

int open_print_target(const std::string& path, bool create) {
  const int flags =
      O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (create ? O_CREAT : 0);
  const int fd = ::open(path.c_str(), flags, 0666);
  if (fd < 0) return -1;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

int write_print_bytes(int fd, std::string_view bytes, std::size_t& taken) {
  const int failed = write_fully(fd, bytes, taken);
  if (failed == 0) return 0;
  errno = failed;
  return kErrDeviceIo;
}

}  // namespace zf
