#include "files/append_log.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "system/descriptor.hpp"
#include "system/write_fully.hpp"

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
  // Without a lock (a file system that has none) the header may come twice.
  while (::flock(d.fd, LOCK_EX) != 0 && errno == EINTR) {
  }
  if (::fstat(d.fd, &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  std::string bytes;
  if (st.st_size == 0) bytes.assign(header);
  bytes.append(row);
  std::size_t taken = 0;
  const int failed = write_fully(d.fd, bytes, taken);
  if (failed != 0) {
    // Part of a row would have the next row glued onto it: the file goes back to its length
    // before this row, still under the lock, so the log only ever holds whole rows.
    if (taken > 0) {
      while (::ftruncate(d.fd, st.st_size) != 0 && errno == EINTR) {
      }
    }
    why = std::strerror(failed);
    return false;
  }
  return true;
}

}  // namespace zf
