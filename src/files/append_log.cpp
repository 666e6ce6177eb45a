#include "files/append_log.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/descriptor.hpp"

namespace zf {

bool append_log_row(const std::string& path, std::string_view header, std::string_view row,
                    std::string& why) {
  if (path.empty() || path.find('\0') != std::string::npos) {
    why = "not a file name";
    return false;
  }
  const Descriptor d{::open(
      path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC, 0644)};
  if (d.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    return false;
  }
  // Without a lock (a file system that has none) the header may come twice, rows still whole.
  while (::flock(d.fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  std::string bytes;
  if (::fstat(d.fd, &st) == 0 && st.st_size == 0) bytes.assign(header);
  bytes.append(row);
  ssize_t n = -1;
  do {
    n = ::write(d.fd, bytes.data(), bytes.size());
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (static_cast<std::size_t>(n) != bytes.size()) {
    why = "the disk is full";
    return false;
  }
  return true;
}

}  // namespace zf
