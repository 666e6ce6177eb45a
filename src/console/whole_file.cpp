/*
 * Reads a regular file into memory and, for the FileBytes overload, surveys its bytes on the way.
 * Both read_whole_file overloads share read_into, which opens and checks the file, asks one
 * callback for a buffer a byte larger than the file and hands each piece read to another. The
 * extra byte serves to notice growth and is cut off again on success; on failure the caller's data
 * is left empty. FileBytes owns its buffer, taken from new or from mmap as kFromAllocator decides,
 * and release gives it back the same way.
 */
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

// The modification time is compared down to the nanosecond, since a file rewritten in place can
// keep both its length and its inode.
bool same_file_state(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

// Reads are made in pieces of this size, each surveyed while it is in the cache.
constexpr std::size_t kPiece = std::size_t{1} << 18;

// Adds a piece that starts at offset of the file to the survey.
void survey_piece(std::string_view piece, std::size_t offset, bool count, ByteSurvey& s) {
  // Once an end mark was found, later pieces are no longer part of the text and leave the survey
  // as it is.
  if (s.end_mark != std::string_view::npos || piece.empty()) return;
  if (const void* mark = std::memchr(piece.data(), '\x1a', piece.size())) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(mark) - piece.data());
    // The mark's place in the file, not in the piece: a mark at byte 5 of a piece that starts at
    // 262144 is recorded as 262149. The piece is then cut before it, so the tests below see text
    // alone.
    s.end_mark = offset + at;
    piece = piece.substr(0, at);
  }
  if (!s.beyond_ascii) {
    // Bit 7 of the OR of all bytes is set as soon as one byte is 0x80 or more; a loop without an
    // early exit suits vector code.
    unsigned char any = 0;
    for (const char c : piece) any |= static_cast<unsigned char>(c);
    s.beyond_ascii = (any & 0x80) != 0;
  }
  if (!s.carriage_return) s.carriage_return = std::memchr(piece.data(), '\r', piece.size());
  if (count) count_line_ends(piece, s);
}

// Reads the regular file at path whole into the buffer room(size) gives for its size; each
// piece read is handed to seen(piece, offset).
template <class Room, class Seen>
WholeFileStatus read_into(const std::string& path, std::size_t limit, Room&& room, Seen&& seen) {
  // open takes a C string and would stop at an embedded NUL, opening a different, shorter path.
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
  // A file of exactly limit bytes is still accepted.
  if (before.st_size < 0 || static_cast<std::size_t>(before.st_size) > limit)
    return WholeFileStatus::kTooLarge;
  const auto size = static_cast<std::size_t>(before.st_size);
  // One byte more than the file holds, so a file that grew is seen.
  char* const buffer = room(size + 1);
  // Memory that cannot be had is reported like a file over the limit.
  if (buffer == nullptr) return WholeFileStatus::kTooLarge;
  std::size_t got = 0;
  // For a file that kept its length, the loop ends with a read of the one spare byte that returns
  // 0.
  while (got < size + 1) {
    const ssize_t n = ::read(d.fd, buffer + got, std::min(size + 1 - got, kPiece));
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return WholeFileStatus::kReadFailed;
    if (n == 0) break;
    // The spare byte is kept from seen. If a 10-byte file has grown and the read returns 11, the
    // piece is 10 bytes long, while got becomes 11 and fails the test after the loop.
    const auto piece = std::min(static_cast<std::size_t>(n), size - std::min(got, size));
    seen(std::string_view(buffer + got, piece), got);
    got += static_cast<std::size_t>(n);
  }
  struct stat after {};
  // A short count means the file shrank, a long one that it grew; the second fstat catches a
  // change that kept the length.
  if (got != size || ::fstat(d.fd, &after) != 0 || !same_file_state(before, after))
    return WholeFileStatus::kReadFailed;
  return WholeFileStatus::kRead;
}

}  // namespace

FileBytes::FileBytes(std::string_view bytes) {
  if (!bytes.empty() && allocate(bytes.size())) std::memcpy(data_, bytes.data(), bytes.size());
}

FileBytes::~FileBytes() { release(); }

FileBytes::FileBytes(const FileBytes& other) : FileBytes(other.view()) { survey_ = other.survey_; }

FileBytes& FileBytes::operator=(const FileBytes& other) {
  // The copy is built as a temporary and then moved in, so the move assignment does the releasing
  // of the old buffer.
  if (this != &other) *this = FileBytes(other);
  return *this;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, 0)),
      survey_(std::exchange(other.survey_, {})) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, 0);
    survey_ = std::exchange(other.survey_, {});
  }
  return *this;
}

// Unmapping goes by mapped_, not size_, because shrink and drop_front lower size_ while the whole
// mapping stays in place.
void FileBytes::release() {
  survey_ = {};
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
  // mmap refuses a length of 0, so an empty buffer is a null pointer and still counts as success.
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
  // The 2 MB extra guarantee that a huge page boundary with size bytes after it lies somewhere in
  // the mapping.
  const std::size_t asked = huge ? size + kHugePage : size;
  void* at = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return false;
  auto* start = static_cast<char*>(at);
  std::size_t mapped = asked;
  if (huge) {
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    // Bytes up to the next boundary. A start 0.5 MB past one gives a head of 1.5 MB; the outer
    // remainder turns a full 2 MB into 0 for a start already on it.
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head > 0) ::munmap(start, head);
    start += head;
    mapped -= head;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // Rounded up to whole pages, as munmap needs a page-aligned start: with 4096-byte pages,
    // 3000000 bytes keep 733 pages, or 3002368 bytes. What lies behind them goes back to the
    // kernel.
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
  // Source and target overlap whenever fewer bytes are dropped than are kept, hence memmove. data_
  // itself must not move, since release needs the start of the buffer.
  std::memmove(data_, data_ + count, size_ - count);
  size_ -= count;
}

// Adds to the totals already in survey, so a text may come in several pieces if they are given in
// order. An empty piece keeps last_was_cr for the next one.
void count_line_ends(std::string_view text, ByteSurvey& survey) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  survey.counted = true;
  if (n == 0) return;
  // A pair split between two pieces: the CR ended the piece before.
  if (survey.carriage_returns > 0 && survey.last_was_cr && p[0] == '\n') ++survey.cr_lf_pairs;
  // Counted in blocks of 8-bit sums, which the compiler turns into vector compares.
  std::size_t i = 0;
  while (i + 1 < n) {
    // At most 255 bytes a block, so an 8-bit sum cannot overflow even if every byte matches. The
    // last byte of the text is left out because the pair test looks one byte ahead.
    const std::size_t block = std::min<std::size_t>(n - 1 - i, 255);
    unsigned char lf = 0;
    unsigned char cr = 0;
    unsigned char pair = 0;
    for (std::size_t k = i; k < i + block; ++k) {
      lf = static_cast<unsigned char>(lf + (p[k] == '\n'));
      cr = static_cast<unsigned char>(cr + (p[k] == '\r'));
      pair = static_cast<unsigned char>(pair + ((p[k] == '\r') & (p[k + 1] == '\n')));
    }
    survey.line_feeds += lf;
    survey.carriage_returns += cr;
    survey.cr_lf_pairs += pair;
    i += block;
  }
  // The last byte is counted alone. For "a\r" followed by "\nb", the first call counts the CR here
  // and sets last_was_cr, and the second adds the pair at its start.
  survey.line_feeds += p[n - 1] == '\n';
  survey.carriage_returns += p[n - 1] == '\r';
  survey.last_was_cr = p[n - 1] == '\r';
}

WholeFileStatus read_whole_file(const std::string& path, FileBytes& data, std::size_t limit,
                                bool count_line_ends) {
  ByteSurvey survey;
  const WholeFileStatus status = read_into(
      path, limit,
      [&data](std::size_t size) -> char* { return data.allocate(size) ? data.data() : nullptr; },
      [&survey, count_line_ends](std::string_view piece, std::size_t offset) {
        survey_piece(piece, offset, count_line_ends, survey);
      });
  if (status == WholeFileStatus::kRead) {
    // Takes off the spare byte that read_into asked for; an empty file was given one byte and ends
    // at size 0.
    data.shrink(data.size() - 1);
    survey.taken = true;
    data.survey() = survey;
  } else {
    data = FileBytes();
  }
  return status;
}

WholeFileStatus read_whole_file(const std::string& path, std::string& data, std::size_t limit) {
  data.clear();
  const WholeFileStatus status = read_into(
      path, limit,
      [&data](std::size_t size) {
        // The resize also fills the string, so this overload writes the memory once before the
        // read does.
        data.resize(size);
        return data.data();
      },
      [](std::string_view, std::size_t) {});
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
