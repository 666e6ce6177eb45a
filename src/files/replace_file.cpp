/*
 * Output reaches its name through a handle on its folder: open creates a temporary there, write
 * and write_at fill it, and commit renames it within the same handle, even if the folder's path
 * changes meanwhile. The first failed write stays in failed_errno_, which turns later writes away
 * and makes commit discard the temporary. Devices and FIFOs take the bytes directly, so for them
 * commit only closes and reports.
 */
#include "files/replace_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "files/temporary_files.hpp"
#include "system/write_fully.hpp"

namespace zf {

ReplacementFile::~ReplacementFile() { discard(); }

// Safe to repeat, since each handle is reset to -1. The folder is closed last: the unlink needs
// it, and forget_temporary finds its entry by that descriptor's number.
void ReplacementFile::discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (dir_fd_ >= 0) {
    if (!temp_.empty()) {
      ::unlinkat(dir_fd_, temp_.c_str(), 0);
      forget_temporary(dir_fd_, temp_);
    }
    ::close(dir_fd_);
  }
  dir_fd_ = -1;
  temp_.clear();
}

namespace {

// Why what stands at a name cannot take an output file, or empty when it can.
std::string refusal(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a directory";
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISBLK(mode)) return "it is a block device";
  return {};
}

bool written_directly(mode_t mode) { return S_ISCHR(mode) || S_ISFIFO(mode); }

}  // namespace

bool ReplacementFile::open(const std::string& path, std::string& why) {
  discard();
  failed_errno_ = 0;
  direct_ = false;
  const std::filesystem::path p(path);
  base_ = p.filename().string();
  // A path such as "out/" has an empty last part, and "a/.." ends in "..".
  if (base_.empty() || base_ == "." || base_ == "..") {
    why = "not a file name";
    return false;
  }
  std::filesystem::path folder = p.parent_path();
  if (folder.empty()) folder = ".";
  dir_fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd_ < 0) {
    why = std::strerror(errno);
    return false;
  }
  // A device or a FIFO (also behind a symlink, as /dev/stdout is) is written as it stands, as
  // cp does; only a regular file, a symlink to one or nothing is replaced through a temporary.
  struct stat st {};
  if (::fstatat(dir_fd_, base_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    why = refusal(st.st_mode);
    // Only a link to a device or FIFO takes its target's mode. One that dangles or leads to a
    // directory keeps its own and is replaced.
    struct stat target {};
    if (why.empty() && S_ISLNK(st.st_mode) && ::fstatat(dir_fd_, base_.c_str(), &target, 0) == 0 &&
        written_directly(target.st_mode))
      st = target;
    if (why.empty() && written_directly(st.st_mode)) return open_directly(why);
    if (!why.empty()) {
      discard();
      return false;
    }
  }
  remove_stale_temporaries(dir_fd_);
  fd_ = create_replacement(dir_fd_, base_, temp_);
  if (fd_ < 0) {
    // Taken before discard, whose system calls may change errno.
    why = std::strerror(errno);
    temp_.clear();
    discard();
    return false;
  }
  return true;
}

bool ReplacementFile::open_directly(std::string& why) {
  // Without O_CREAT, a name that has vanished fails here. Opening a FIFO waits until it has a
  // reader.
  fd_ = ::openat(dir_fd_, base_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
  struct stat st {};
  if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !written_directly(st.st_mode))) {
    ::close(fd_);
    fd_ = -1;
    errno = EEXIST;  // it changed under the name since it was looked at
  }
  if (fd_ < 0) {
    why = std::strerror(errno);
    discard();
    return false;
  }
  direct_ = true;
  return true;
}

bool ReplacementFile::write(std::string_view bytes) {
  if (fd_ < 0 || failed_errno_) return false;
  std::size_t taken = 0;
  failed_errno_ = write_fully(fd_, bytes, taken);
  return failed_errno_ == 0;
}

bool ReplacementFile::write_at(std::uint64_t offset, std::string_view bytes) {
  if (!positioned() || failed_errno_) return false;
  // pwrite may take only part: if 4 of 10 bytes at offset 100 go out, the next turn writes 6 at
  // 104. It leaves the position that write continues from unmoved.
  for (std::size_t taken = 0; taken < bytes.size();) {
    const ssize_t n = ::pwrite(fd_, bytes.data() + taken, bytes.size() - taken,
                               static_cast<off_t>(offset + taken));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A return of 0 sets no errno, so EIO stands for it and the loop ends.
      failed_errno_ = n < 0 ? errno : EIO;
      return false;
    }
    taken += static_cast<std::size_t>(n);
  }
  return true;
}

// A failed read leaves failed_errno_ alone, so commit can still succeed.
int ReplacementFile::read_at(std::uint64_t offset, std::size_t length, char* into) const {
  if (!positioned()) return EBADF;
  for (std::size_t got = 0; got < length;) {
    const ssize_t n = ::pread(fd_, into + got, length - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    got += static_cast<std::size_t>(n);
  }
  return 0;
}

bool ReplacementFile::commit(std::string& why) {
  if (fd_ < 0) {
    why = "not open";
    return false;
  }
  int err = failed_errno_;
  // Closing can report a write error late; an earlier error is kept over it.
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (direct_) {
    if (err != 0) why = std::strerror(err);
    discard();
    return err == 0;
  }
  if (err == 0 && ::renameat(dir_fd_, temp_.c_str(), dir_fd_, base_.c_str()) != 0) err = errno;
  if (err != 0) {
    why = std::strerror(err);
    discard();
    return false;
  }
  // Forgotten only after the rename, so a stop signal before it still removes the temporary.
  forget_temporary(dir_fd_, temp_);
  temp_.clear();
  discard();
  return true;
}

bool replace_file(const std::string& path, std::string_view bytes, std::string& why) {
  ReplacementFile file;
  if (!file.open(path, why)) return false;
  // The result can be ignored: commit gives the reason for a failed write.
  file.write(bytes);
  return file.commit(why);
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa {};
  struct stat sb {};
  // A path that cannot be examined matches nothing, not even itself.
  if (::stat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace zf
