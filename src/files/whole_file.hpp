#pragma once
// Reading a whole input file safely: only a regular file of bounded size is read, without
// blocking on anything else, and a file that fails or changes while it is read is a failure.
// Test files, key scripts and imported question banks all come in through here.
#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "system/descriptor.hpp"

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

// What a read saw of a file's bytes while each piece was still in the cache, so the reader of
// a large file needs no pass of its own to learn it. All but end_mark describe the bytes before
// the first Ctrl-Z (the end of a text file's text).
struct ByteSurvey {
  bool taken = false;
  std::size_t end_mark = std::string_view::npos;
  bool beyond_ascii = false;  // a byte above 127
  bool carriage_return = false;
  // Line feeds, carriage returns and CR LF pairs, when the read was asked to count them.
  bool counted = false;
  std::size_t line_feeds = 0;
  std::size_t carriage_returns = 0;
  std::size_t cr_lf_pairs = 0;
  bool last_was_cr = false;  // while counting: the last byte counted was a CR
};

// Adds the line feeds, carriage returns and CR LF pairs of the text to survey's counts (the
// text goes on from what was counted before), and notes a byte above 127 and any CR.
void count_line_ends(std::string_view text, ByteSurvey& survey);

// A file's bytes in memory: one buffer sized once from the file's length and not filled before
// the read, from system/page_memory.hpp (a 7 MB test costs a few page faults instead of two
// thousand). It only shrinks (a text cut at its end mark, or converted in place).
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
  // Holds the first size bytes of its room again (no more than allocate asked for): bytes a
  // shrink left out are as they were.
  void regrow(std::size_t size) { size_ = std::min(size, allocated_); }
  // Drops the first count bytes.
  void drop_front(std::size_t count);
  // What the read saw of the bytes (not taken for bytes that were not read from a file).
  const ByteSurvey& survey() const { return survey_; }
  ByteSurvey& survey() { return survey_; }

 private:
  void release();

  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t allocated_ = 0;  // what allocate asked for: the size its pages are released by
  ByteSurvey survey_;
};

// Reads the file at path into data (replaced). The buffer is sized once from the file's
// length; nothing but a regular file is ever read from.
// With count_line_ends the survey also counts the line ends.
WholeFileStatus read_whole_file(const std::string& path, FileBytes& data,
                                std::size_t limit = kWholeFileLimit, bool count_line_ends = false);
WholeFileStatus read_whole_file(const std::string& path, std::string& data,
                                std::size_t limit = kWholeFileLimit);

// A regular file read front to back in pieces, with read_whole_file's checks: only a regular
// file of at most limit bytes is opened, without blocking on anything else, and a file that
// fails, shrinks or grows while it is read is a failure. For a reader that needs no more than a
// piece at a time in memory.
class InputFile {
 public:
  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  WholeFileStatus open(const std::string& path, std::size_t limit = kWholeFileLimit);
  std::size_t size() const { return static_cast<std::size_t>(before_.st_size); }
  // Reads up to room bytes into at: how many came, 0 at the end, -1 when the read failed.
  std::ptrdiff_t read(char* at, std::size_t room);
  // After the read that came to the end: kRead when every byte of the file came, no more, and
  // the file did not change while it was read.
  WholeFileStatus finish();

 private:
  Descriptor file_;
  struct stat before_ {};
  std::size_t got_ = 0;
};

// A short reason for a status, for "FILE: cannot read: why" lines.
std::string_view whole_file_reason(WholeFileStatus status);

}  // namespace zf
