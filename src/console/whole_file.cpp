#include "console/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace zf {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool same_file_state(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

}  // namespace

WholeFileStatus read_whole_file(const std::string& path, std::string& data, std::size_t limit) {
  data.clear();
  if (path.empty() || path.find('\0') != std::string::npos) return WholeFileStatus::kNotFound;
  // O_NONBLOCK: opening a FIFO or a device must not wait; only a regular file is read after.
  const Descriptor d{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)};
  if (d.fd < 0) {
    if (errno == EACCES || errno == EPERM) return WholeFileStatus::kPermissionDenied;
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP)
      return WholeFileStatus::kNotFound;
    return WholeFileStatus::kReadFailed;
  }
  struct stat before {};
  if (::fstat(d.fd, &before) != 0) return WholeFileStatus::kReadFailed;
  if (!S_ISREG(before.st_mode)) return WholeFileStatus::kNotRegular;
  if (before.st_size < 0 || static_cast<std::size_t>(before.st_size) > limit)
    return WholeFileStatus::kTooLarge;
  const auto size = static_cast<std::size_t>(before.st_size);
  // One byte more than the file holds, so a file that grew is seen.
  data.resize(size + 1);
  std::size_t got = 0;
  while (got < data.size()) {
    const ssize_t n = ::read(d.fd, data.data() + got, data.size() - got);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) {
      data.clear();
      return WholeFileStatus::kReadFailed;
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  struct stat after {};
  if (got != size || ::fstat(d.fd, &after) != 0 || !same_file_state(before, after)) {
    data.clear();
    return WholeFileStatus::kReadFailed;
  }
  data.resize(size);
  return WholeFileStatus::kRead;
}

std::string_view whole_file_reason(WholeFileStatus status) {
  switch (status) {
    case WholeFileStatus::kRead:
      return "read";
    case WholeFileStatus::kNotFound:
      return "no such file";
    case WholeFileStatus::kPermissionDenied:
      return "permission denied";
    case WholeFileStatus::kNotRegular:
      return "not a regular file";
    case WholeFileStatus::kTooLarge:
      return "larger than 64 MB, not a test file";
    case WholeFileStatus::kReadFailed:
      return "the read failed or the file changed while it was read";
  }
  return "unknown";
}

}  // namespace zf
