#pragma once
// Reading a whole input file safely: only a regular file of bounded size is read, without
// blocking on anything else, and a file that fails or changes while it is read is a failure.
// Test files, key scripts and imported question banks all come in through here.
#include <cstddef>
#include <string>
#include <string_view>

namespace zf {

enum class WholeFileStatus {
  kRead,
  kNotFound,
  kPermissionDenied,
  kNotRegular,  // a folder, FIFO, device or socket: refused before anything is read
  kTooLarge,
  kReadFailed,  // the read failed, or the file shrank or grew while it was read
};

// Files larger than this are not the program's text files.
inline constexpr std::size_t kWholeFileLimit = std::size_t{64} << 20;

// A file's bytes in memory: one buffer sized once from the file's length and not filled before
// the read; a large one is asked for huge pages, so a 7 MB test costs a few page faults instead
// of two thousand. It only shrinks (a text cut at its end mark, or converted in place).
class FileBytes {
 public:
  FileBytes() = default;
  explicit FileBytes(std::string_view bytes);
  ~FileBytes();
  FileBytes(const FileBytes& other);
  FileBytes& operator=(const FileBytes& other);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;

  // Room for size bytes of unspecified content, replacing what was held; false when the
  // memory cannot be had.
  bool allocate(std::size_t size);
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::string_view view() const { return {data_, size_}; }
  // Keeps the first size bytes (no more than are held).
  void shrink(std::size_t size);
  // Drops the first count bytes.
  void drop_front(std::size_t count);

 private:
  void release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t mapped_ = 0;
};

// Reads the file at path into data (replaced). The buffer is sized once from the file's
// length; nothing but a regular file is ever read from.
WholeFileStatus read_whole_file(const std::string& path, FileBytes& data,
                                std::size_t limit = kWholeFileLimit);
WholeFileStatus read_whole_file(const std::string& path, std::string& data,
                                std::size_t limit = kWholeFileLimit);

// A short reason for a status, for "FILE: cannot read: why" lines.
std::string_view whole_file_reason(WholeFileStatus status);

}  // namespace zf
