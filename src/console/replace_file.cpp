/*
 * Puts a whole file in place in one step. The folder is opened first, and the temporary is made,
 * renamed or removed relative to that one descriptor. Later failures run through the same
 * clean-up, which closes the file, removes the temporary and leaves the reason in why.
 */
#include "console/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "console/temporary_files.hpp"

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
  // A path such as "out/" has an empty last part and names a folder, so there is nothing to rename
  // onto.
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
  const int fd = create_temporary(dir.fd, base, temp);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  const bool written = write_all(fd, bytes);
  // Saved at once, since the close below may overwrite errno.
  const int write_errno = errno;
  const bool closed = ::close(fd) == 0;
  // A close can report a write error that came late, so it counts as a failed write and the old
  // file stays.
  bool ok = written && closed;
  if (!ok) {
    why = std::strerror(written ? errno : write_errno);
  } else if (::renameat(dir.fd, temp.c_str(), dir.fd, base.c_str()) != 0) {
    why = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlinkat(dir.fd, temp.c_str(), 0);
  forget_temporary(dir.fd, temp);
  return ok;
}

}  // namespace zf
