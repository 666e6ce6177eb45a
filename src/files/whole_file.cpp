/*
 * Reads a regular file whole into memory or piece by piece, and treats a file that changes
 * meanwhile as a failed read. InputFile must be used in the order open, read until the end,
 * finish: open records the file's state, read counts the bytes that come, and finish compares both
 * with what is there at the end. Both forms of read_whole_file run that sequence through read_into
 * and differ in where the buffer comes from and in whether the pieces are surveyed. FileBytes owns
 * the page buffer, keeping the size in use apart from the size allocated, and carries the survey
 * along with the bytes.
 */
#include "files/whole_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "system/descriptor.hpp"
#include "system/page_memory.hpp"

namespace zf {

namespace {

// Size alone would miss a file rewritten in place at the same length, so the modification time is
// compared down to the nanosecond as well.
bool same_file_state(const struct stat& a, const struct stat& b) {
  return a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ino == b.st_ino;
}

// Reads are made in pieces of this size, each surveyed while it is in the cache.
constexpr std::size_t kPiece = std::size_t{1} << 18;

// Adds a piece that starts at offset of the file to the survey.
void survey_piece(std::string_view piece, std::size_t offset, bool count, ByteSurvey& s) {
  // Once a mark is found, later pieces are ignored, so the flags and counts describe only the text
  // before it.
  if (s.end_mark != std::string_view::npos || piece.empty()) return;
  // The search is within the piece, while end_mark is an offset in the file: a mark at byte 10 of
  // the piece that starts at 262144 gives 262154, and only the 10 bytes before it are surveyed
  // further.
  if (const void* mark = std::memchr(piece.data(), '\x1a', piece.size())) {
    const auto at = static_cast<std::size_t>(static_cast<const char*>(mark) - piece.data());
    s.end_mark = offset + at;
    piece = piece.substr(0, at);
  }
  // Counting the line ends notes the bytes above 127 and the CRs in the same pass.
  if (count) {
    // A CR that ends one piece and an LF that starts the next are still one pair, because the
    // survey carries last_was_cr between calls. The pieces therefore have to come in file order,
    // without gaps.
    count_line_ends(piece, s);
    return;
  }
  // ORing all the bytes together keeps the top bit if a single one has it: 0x41 | 0xE9 is 0xE9,
  // and 0xE9 & 0x80 is not zero. Once a piece has set the flag, later ones skip the pass.
  if (!s.beyond_ascii) {
    unsigned char any = 0;
    for (const char c : piece) any |= static_cast<unsigned char>(c);
    s.beyond_ascii = (any & 0x80) != 0;
  }
  if (!s.carriage_return) s.carriage_return = std::memchr(piece.data(), '\r', piece.size());
}

// Reads the regular file at path whole into the buffer room(size) gives for its size; each
// piece read is handed to seen(piece, offset).
template <class Room, class Seen>
WholeFileStatus read_into(const std::string& path, std::size_t limit, Room&& room, Seen&& seen) {
  // The steps depend on each other: size() means something only after open has succeeded, and
  // finish can judge the read only once the loop has come to its end.
  InputFile file;
  if (const WholeFileStatus status = file.open(path, limit); status != WholeFileStatus::kRead)
    return status;
  const std::size_t size = file.size();
  // One byte more than the file holds, so a file that grew is seen.
  char* const buffer = room(size + 1);
  // A buffer that cannot be had is reported with the same status as a file over the limit.
  if (buffer == nullptr) return WholeFileStatus::kTooLarge;
  std::size_t got = 0;
  // An unchanged file of 10 bytes gives 10 and then 0 for the one byte still asked for, which ends
  // the loop. Had it grown, got would reach 11, the loop would stop there, and finish would refuse
  // the count.
  while (got < size + 1) {
    const std::ptrdiff_t n = file.read(buffer + got, std::min(size + 1 - got, kPiece));
    if (n < 0) return WholeFileStatus::kReadFailed;
    if (n == 0) break;
    // The spare byte is kept from seen: with size 10 and 11 bytes read at once, the piece is cut
    // to 10. The inner min keeps the unsigned subtraction from wrapping should got ever pass size.
    const auto piece = std::min(static_cast<std::size_t>(n), size - std::min(got, size));
    seen(std::string_view(buffer + got, piece), got);
    got += static_cast<std::size_t>(n);
  }
  return file.finish();
}

}  // namespace

WholeFileStatus InputFile::open(const std::string& path, std::size_t limit) {
  // c_str() ends at the first NUL for the system, so a path with one inside would open a
  // different, shorter name.
  if (path.empty() || path.find('\0') != std::string::npos) return WholeFileStatus::kNotFound;
  // O_NONBLOCK: opening a FIFO or a device must not wait; only a regular file is read after.
  file_.fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  // Errors that say the path leads to no file are told apart from a refusal; any other, such as
  // running out of descriptors, counts as a failed read.
  if (file_.fd < 0) {
    if (errno == EACCES || errno == EPERM) return WholeFileStatus::kPermissionDenied;
    if (errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG || errno == ELOOP)
      return WholeFileStatus::kNotFound;
    return WholeFileStatus::kReadFailed;
  }
  // The state is taken from the open descriptor and not from the path, so the file that is checked
  // is the file that is read, even if the name is given to another one meanwhile. size() and
  // finish both rely on it.
  if (::fstat(file_.fd, &before_) != 0) return WholeFileStatus::kReadFailed;
  if (!S_ISREG(before_.st_mode)) return WholeFileStatus::kNotRegular;
  // The sign is tested before the cast, which would turn a negative size into a huge one. A file
  // of exactly limit bytes is accepted.
  if (before_.st_size < 0 || static_cast<std::size_t>(before_.st_size) > limit)
    return WholeFileStatus::kTooLarge;
  got_ = 0;
  return WholeFileStatus::kRead;
}

// May return fewer bytes than asked for, so callers loop until 0. A room of 0 also gives 0, which
// looks just like the end of the file.
std::ptrdiff_t InputFile::read(char* at, std::size_t room) {
  for (;;) {
    const ssize_t n = ::read(file_.fd, at, room);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n < 0) return -1;
    // Counted here and not by the caller, so that finish can compare the total with the size found
    // at open.
    got_ += static_cast<std::size_t>(n);
    return n;
  }
}

WholeFileStatus InputFile::finish() {
  struct stat after {};
  // Called before the end was reached, this fails too, since the count is still short. A file of
  // 100 bytes cut to 60 during the read gives 60 against 100; one overwritten at the same length
  // passes the count and is caught by its time.
  if (got_ != size() || ::fstat(file_.fd, &after) != 0 || !same_file_state(before_, after))
    return WholeFileStatus::kReadFailed;
  return WholeFileStatus::kRead;
}

// When the memory cannot be had, the object is left empty, so a caller that has to know compares
// the sizes. The survey stays untaken, as these bytes did not come from a read.
FileBytes::FileBytes(std::string_view bytes) {
  if (!bytes.empty() && allocate(bytes.size())) std::memcpy(data_, bytes.data(), bytes.size());
}

FileBytes::~FileBytes() { release(); }

// Only the bytes in use are copied, so the copy's room is just that size and regrow cannot bring
// back what a shrink left out of the original. The survey is set last because allocate clears it.
FileBytes::FileBytes(const FileBytes& other) : FileBytes(other.view()) { survey_ = other.survey_; }

FileBytes& FileBytes::operator=(const FileBytes& other) {
  // The copy is made in full first and then moved in, so releasing the old buffer is left to the
  // move assignment.
  if (this != &other) *this = FileBytes(other);
  return *this;
}

// The buffer itself changes hands, so views into it stay valid. The source is left with a null
// pointer and zero sizes, and its destructor has no pages to give back.
FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      allocated_(std::exchange(other.allocated_, 0)),
      survey_(std::exchange(other.survey_, {})) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  // Moving an object into itself would otherwise release the buffer before it was taken over.
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    allocated_ = std::exchange(other.allocated_, 0);
    survey_ = std::exchange(other.survey_, {});
  }
  return *this;
}

void FileBytes::release() {
  survey_ = {};
  // The pages go back by allocated_, since shrink and drop_front lower size_ while the whole room
  // is still held. An object that holds nothing passes null and 0 here.
  release_pages(data_, allocated_);
  data_ = nullptr;
  size_ = 0;
  allocated_ = 0;
}

bool FileBytes::allocate(std::size_t size) {
  // The old buffer goes before the new one is asked for, so the two are not held at once. The
  // former bytes are lost even when the allocation fails, and views into them end here.
  release();
  // Zero bytes count as success although data() is then null.
  if (size == 0) return true;
  data_ = static_cast<char*>(allocate_pages(size));
  if (data_ == nullptr) return false;
  size_ = size;
  allocated_ = size;
  return true;
}

// No memory is given back: allocated_ keeps the full room, which is what lets regrow undo this.
void FileBytes::shrink(std::size_t size) { size_ = std::min(size, size_); }

// The survey is not adjusted, so its end_mark still counts from the old front.
void FileBytes::drop_front(std::size_t count) {
  count = std::min(count, size_);
  if (count == 0) return;
  // Source and target overlap, which memcpy does not allow. Dropping 2 from "abcdef" leaves "cdef"
  // in use and the room holding "cdefef", so a regrow afterwards shows the tail twice and not the
  // original bytes.
  std::memmove(data_, data_ + count, size_ - count);
  size_ -= count;
}

WholeFileStatus read_whole_file(const std::string& path, FileBytes& data, std::size_t limit,
                                bool count_line_ends) {
  // Kept apart from data until the read has succeeded, so a failed one leaves no half-made survey
  // behind.
  ByteSurvey survey;
  const WholeFileStatus status = read_into(
      path, limit,
      [&data](std::size_t size) -> char* { return data.allocate(size) ? data.data() : nullptr; },
      [&survey, count_line_ends](std::string_view piece, std::size_t offset) {
        survey_piece(piece, offset, count_line_ends, survey);
      });
  if (status == WholeFileStatus::kRead) {
    // Takes off the spare byte that read_into asked for. It stays in the room and is not part of
    // the file, so a regrow to the full room would include it.
    data.shrink(data.size() - 1);
    survey.taken = true;
    data.survey() = survey;
  } else {
    // Emptied also when the file could not even be opened, so bytes from an earlier read are not
    // mistaken for this one's.
    data = FileBytes();
  }
  return status;
}

WholeFileStatus read_whole_file(const std::string& path, std::string& data, std::size_t limit) {
  data.clear();
  const WholeFileStatus status = read_into(
      path, limit,
      [&data](std::size_t size) {
        data.resize(size);
        return data.data();
      },
      [](std::string_view, std::size_t) {});
  if (status == WholeFileStatus::kRead) {
    // The string is one byte longer than the file, so there is a byte to remove even when the file
    // is empty.
    data.pop_back();
  } else {
    data.clear();
  }
  return status;
}

std::string_view whole_file_reason(WholeFileStatus status) {
  // With no default case, a compiler can warn when a status is added and not handled here; the
  // return below the switch serves a value outside the enumeration.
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
      return "larger than 64 MB";
    case WholeFileStatus::kReadFailed:
      return "the read failed or the file changed while it was read";
  }
  return "unknown";
}

}  // namespace zf
