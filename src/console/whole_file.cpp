#include "console/whole_file.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

namespace zf {

namespace {

// Closes the descriptor on every way out.
struct Descriptor {
  int fd;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Under AddressSanitizer the bytes come from the allocator, so a read past them is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFromAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFromAllocator = true;
#else
constexpr bool kFromAllocator = false;
#endif
#else
constexpr bool kFromAllocator = false;
#endif

bool same_file_state(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

// Reads the regular file at path whole into the buffer room(size) gives for its size.
template <class Room>
WholeFileStatus read_into(const std::string& path, std::size_t limit, Room&& room) {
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
  char* const buffer = room(size + 1);
  if (buffer == nullptr) return WholeFileStatus::kTooLarge;
  std::size_t got = 0;
  while (got < size + 1) {
    const ssize_t n = ::read(d.fd, buffer + got, size + 1 - got);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return WholeFileStatus::kReadFailed;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  struct stat after {};
  if (got != size || ::fstat(d.fd, &after) != 0 || !same_file_state(before, after))
    return WholeFileStatus::kReadFailed;
  return WholeFileStatus::kRead;
}

}  // namespace

FileBytes::FileBytes(std::string_view bytes) {
  if (!bytes.empty() && allocate(bytes.size())) std::memcpy(data_, bytes.data(), bytes.size());
}

FileBytes::~FileBytes() { release(); }

FileBytes::FileBytes(const FileBytes& other) : FileBytes(other.view()) {}

FileBytes& FileBytes::operator=(const FileBytes& other) {
  if (this != &other) *this = FileBytes(other.view());
  return *this;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void FileBytes::release() {
  if (data_ != nullptr && kFromAllocator) {
    delete[] data_;
  } else if (data_ != nullptr) {
    ::munmap(data_, mapped_);
  }
  data_ = nullptr;
  size_ = 0;
  mapped_ = 0;
}

bool FileBytes::allocate(std::size_t size) {
  release();
  if (size == 0) return true;
  if (kFromAllocator) {
    data_ = new (std::nothrow) char[size];
    size_ = data_ != nullptr ? size : 0;
    return data_ != nullptr;
  }
  // Fresh pages from the kernel come zeroed: nothing is filled before the read. A large buffer
  // starts on a huge page boundary, so all of it but its tail can be huge pages.
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const bool huge = size >= kHugePage;
  const std::size_t asked = huge ? size + kHugePage : size;
  void* at = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return false;
  auto* start = static_cast<char*>(at);
  std::size_t mapped = asked;
  if (huge) {
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head > 0) ::munmap(start, head);
    start += head;
    mapped -= head;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    const std::size_t kept = (size + page - 1) / page * page;
    if (mapped > kept) ::munmap(start + kept, mapped - kept);
    mapped = std::min(mapped, kept);
    ::madvise(start, mapped, MADV_HUGEPAGE);
  }
  data_ = start;
  size_ = size;
  mapped_ = mapped;
  return true;
}

void FileBytes::shrink(std::size_t size) { size_ = std::min(size, size_); }

void FileBytes::drop_front(std::size_t count) {
  count = std::min(count, size_);
  if (count == 0) return;
  std::memmove(data_, data_ + count, size_ - count);
  size_ -= count;
}

WholeFileStatus read_whole_file(const std::string& path, FileBytes& data, std::size_t limit) {
  const WholeFileStatus status = read_into(path, limit, [&data](std::size_t size) -> char* {
    return data.allocate(size) ? data.data() : nullptr;
  });
  if (status == WholeFileStatus::kRead) {
    data.shrink(data.size() - 1);
  } else {
    data = FileBytes();
  }
  return status;
}

WholeFileStatus read_whole_file(const std::string& path, std::string& data, std::size_t limit) {
  data.clear();
  const WholeFileStatus status = read_into(path, limit, [&data](std::size_t size) {
    data.resize(size);
    return data.data();
  });
  if (status == WholeFileStatus::kRead) {
    data.pop_back();
  } else {
    data.clear();
  }
  return status;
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
