#include "console/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace zf {

namespace {

struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

bool replace_file(const std::string& path, std::string_view bytes, std::string& why) {
  const std::filesystem::path p(path);
  const std::string base = p.filename().string();
  if (base.empty() || base == "." || base == "..") {
    why = "not a file name";
    return false;
  }
  std::filesystem::path folder = p.parent_path();
  if (folder.empty()) folder = ".";
  const Descriptor dir{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (dir.fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  std::string temp;
  int fd = -1;
  for (unsigned serial = 1; serial <= 100 && fd < 0; ++serial) {
    temp = "." + base + "." + std::to_string(::getpid()) + "." + std::to_string(serial);
    fd = ::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool written = write_all(fd, bytes);
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  if (!written || !closed) {
    why = std::strerror(written ? errno : write_errno);
    ::unlinkat(dir.fd, temp.c_str(), 0);
    return false;
  }
  if (::renameat(dir.fd, temp.c_str(), dir.fd, base.c_str()) != 0) {
    why = std::strerror(errno);
    ::unlinkat(dir.fd, temp.c_str(), 0);
    return false;
  }
  return true;
}

}  // namespace zf
