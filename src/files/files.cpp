#include "files/files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "files/temporary_files.hpp"
#include "files/whole_file.hpp"
#include "system/errors.hpp"
#include "system/write_fully.hpp"
#include "text/cp437.hpp"

namespace zf {

namespace {

constexpr std::size_t kFlushAt = 1 << 16;
constexpr int kFileWidth = 255;

// How many bytes stand after the last line end of the text; all of them when it has none.
std::size_t bytes_after_line_end(std::string_view text) {
  const void* end = text.empty() ? nullptr : ::memrchr(text.data(), '\n', text.size());
  if (end == nullptr) return text.size();
  return text.size() - static_cast<std::size_t>(static_cast<const char*>(end) - text.data()) - 1;
}

int error_of_errno(int e) {
  switch (e) {
    case ENOENT:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return kErrPermissionDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
      return kErrDiskFull;
    case ENAMETOOLONG:
      return kErrBadFileName;
    default:
      return kErrDeviceIo;
  }
}

// What a failed whole read of an input file is at open: a file that is not there, or not a
// file the program reads (a folder, FIFO, device or socket, or one too large to be a text file).
int error_of_read(WholeFileStatus status) {
  switch (status) {
    case WholeFileStatus::kPermissionDenied:
      return kErrPermissionDenied;
    default:
      return kErrFileNotFound;
  }
}

}  // namespace

int FileTable::failed_with(int e) {
  failure_errno_ = e;
  return error_of_errno(e);
}

FileTable::~FileTable() {
  for (auto& [number, f] : files_) discard(f);
}

void FileTable::discard(OpenFile& f) {
  if (f.fd >= 0) {
    ::close(f.fd);
    f.fd = -1;
  }
  // Through the folder's own handle: the folder may have been moved or replaced meanwhile.
  if (!f.temp_path.empty() && f.dir_fd >= 0) {
    ::unlinkat(f.dir_fd, f.temp_path.c_str(), 0);
    forget_temporary(f.dir_fd, f.temp_path);
  }
  f.temp_path.clear();
  if (f.dir_fd >= 0) ::close(f.dir_fd);
  f.dir_fd = -1;
}

int FileTable::open(std::string_view name, char mode, int number) {
  failure_errno_ = 0;
  if (files_.count(number)) return 55;  // file already open
  std::filesystem::path path;
  const bool writing = mode == 'O' || mode == 'o';
  if (const int err = drives_.resolve(name, writing, path)) return err;
  return open_path(path, mode, number);
}

int FileTable::open_path(const std::filesystem::path& path, char mode, int number) {
  if (files_.count(number)) return 55;  // file already open
  if (path.empty() || path.filename().empty()) return kErrFileNotFound;
  const bool writing = mode == 'O' || mode == 'o';
  OpenFile f;
  f.mode = writing ? 'O' : 'I';
  if (!writing) {
    // The line ends are counted while each piece is in the cache: a test file's reader needs
    // them when the file has a CR, and would otherwise take another pass over it.
    const WholeFileStatus read = read_whole_file(path.string(), f.bytes, kWholeFileLimit, true);
    // A read that failed or met a changing file is seen by the read that follows the open.
    if (read == WholeFileStatus::kReadFailed) {
      f.failed = true;
    } else if (read != WholeFileStatus::kRead) {
      return error_of_read(read);
    }
  } else {
    std::filesystem::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    const int dir_fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd < 0) return failed_with(errno);
    sweep_folder(dir_fd);
    // A temporary beside the real name, created through the folder's handle so that it is
    // renamed or removed in that same folder whatever happens to its path meanwhile.
    const std::string base = path.filename().string();
    std::string temp;
    const int fd = create_replacement(dir_fd, base, temp);
    if (fd < 0) {
      const int err = failed_with(errno);
      ::close(dir_fd);
      return err;
    }
    f.fd = fd;
    f.dir_fd = dir_fd;
    // Room for a whole piece from the start: a file's buffer is not grown page by page.
    f.data.reserve(kFlushAt);
    f.temp_path = temp;
    f.final_path = base;
    f.folder_path = folder.string();
    std::error_code ec;
    f.shown_path = std::filesystem::absolute(path, ec).string();
  }
  files_.emplace(number, std::move(f));
  return 0;
}

int FileTable::take_text(int number, FileBytes& out) {
  out = FileBytes();
  failure_errno_ = 0;
  auto it = files_.find(number);
  if (it == files_.end() || it->second.mode != 'I') return kErrBadFileNumber;
  const bool failed = it->second.failed;
  if (!failed) out = std::move(it->second.bytes);
  files_.erase(it);
  return failed ? kErrDeviceIo : 0;
}

int FileTable::flush(OpenFile& f) {
  const int err = write_out(f, f.data);
  f.data.clear();
  return err;
}

int FileTable::write_out(OpenFile& f, std::string_view bytes) {
  std::size_t taken = 0;
  const int failed_errno = write_fully(f.fd, bytes, taken);
  if (failed_errno == 0) return 0;
  f.failed = true;
  const int err = failed_with(failed_errno);
  return err == kErrPathNotFound ? kErrDeviceIo : err;
}

int FileTable::write_text(int number, std::string_view text) {
  failure_errno_ = 0;
  auto it = files_.find(number);
  if (it == files_.end() || it->second.mode != 'O') return kErrBadFileNumber;
  OpenFile& f = it->second;
  if (f.failed) return 0;  // already reported; the rest of the file is lost with it
  // One byte is one character here, in CP437 and in what it becomes.
  const std::size_t tail = bytes_after_line_end(text);
  f.column = tail < text.size() ? 1 + static_cast<int>(tail) : f.column + static_cast<int>(tail);
  if (output_utf8_) {
    cp437_file_text_to_utf8(text, f.data);
  } else if (text.size() >= kFlushAt) {
    return write_large(f, text);
  } else {
    f.data.append(text);
  }
  if (f.data.size() >= kFlushAt) return flush(f);
  return 0;
}

int FileTable::write_bytes(int number, std::string_view bytes) {
  failure_errno_ = 0;
  auto it = files_.find(number);
  if (it == files_.end() || it->second.mode != 'O') return kErrBadFileNumber;
  OpenFile& f = it->second;
  if (f.failed) return 0;
  // The column counts characters: every byte but a UTF-8 continuation byte.
  const std::size_t tail = bytes_after_line_end(bytes);
  const int characters = static_cast<int>(
      std::count_if(bytes.end() - static_cast<std::ptrdiff_t>(tail), bytes.end(),
                    [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
  f.column = tail < bytes.size() ? 1 + characters : f.column + characters;
  if (bytes.size() >= kFlushAt) return write_large(f, bytes);
  f.data.append(bytes);
  if (f.data.size() >= kFlushAt) return flush(f);
  return 0;
}

int FileTable::write_large(OpenFile& f, std::string_view bytes) {
  // A large piece goes out as it is, after what the buffer holds, not copied into it.
  if (!f.data.empty()) {
    if (const int err = flush(f)) return err;
  }
  return write_out(f, bytes);
}

int FileTable::write_end_line(int number) {
  const int err = write_text(number, "\r\n");
  auto it = files_.find(number);
  if (it != files_.end()) it->second.column = 1;
  return err;
}

int FileTable::write_tab(int number, int column) {
  auto it = files_.find(number);
  if (it == files_.end() || it->second.mode != 'O') return kErrBadFileNumber;
  column %= kFileWidth;
  if (column < 1) column = 1;
  if (it->second.column > column) {
    if (const int err = write_end_line(number)) return err;
  }
  const int blanks = column - it->second.column;
  return blanks > 0 ? write_text(number, std::string(blanks, ' ')) : 0;
}

bool FileTable::same_folder(const OpenFile& f) {
  struct stat held {};
  struct stat now {};
  if (::fstat(f.dir_fd, &held) != 0 || ::stat(f.folder_path.c_str(), &now) != 0) return false;
  return held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

int FileTable::close(int number) {
  failure_errno_ = 0;
  auto it = files_.find(number);
  if (it == files_.end()) return 0;
  OpenFile& f = it->second;
  int err = 0;
  if (f.mode == 'O') {
    const bool reported = f.failed;
    if (!f.failed) err = flush(f);
    if (::close(f.fd) != 0 && !f.failed) {
      err = failed_with(errno);
      f.failed = true;
    }
    f.fd = -1;
    if (!f.failed && !same_folder(f)) {
      err = kErrDiskNotReady;  // the drive's folder is gone: the form is not put anywhere else
      f.failed = true;
    }
    // The rename and the list of what was written go together: a stop between them would
    // leave a complete file that the list written on the way out leaves out.
    const SignalsHeld held;
    if (!f.failed &&
        ::renameat(f.dir_fd, f.temp_path.c_str(), f.dir_fd, f.final_path.c_str()) != 0) {
      err = failed_with(errno);
      f.failed = true;
    }
    if (f.failed) {
      ::unlinkat(f.dir_fd, f.temp_path.c_str(), 0);
      if (reported) err = 0;
      if (err == kErrPathNotFound) err = kErrDeviceIo;
    } else if (written_) {
      written_->add(f.shown_path.empty() ? f.final_path : f.shown_path);
    }
    forget_temporary(f.dir_fd, f.temp_path);
    f.temp_path.clear();
    ::close(f.dir_fd);
    f.dir_fd = -1;
  }
  files_.erase(it);
  return err;
}

void FileTable::sweep_folder(int dir_fd) {
  struct stat st {};
  if (::fstat(dir_fd, &st) != 0) return;
  const std::pair<unsigned long long, unsigned long long> folder(st.st_dev, st.st_ino);
  if (std::find(swept_.begin(), swept_.end(), folder) != swept_.end()) return;
  swept_.push_back(folder);
  remove_stale_temporaries(dir_fd);
}

int FileTable::close_all() {
  int first = 0;
  int first_errno = 0;
  while (!files_.empty()) {
    const int err = close(files_.begin()->first);
    if (!first) {
      first = err;
      first_errno = failure_errno_;
    }
  }
  failure_errno_ = first_errno;
  return first;
}

}  // namespace zf
