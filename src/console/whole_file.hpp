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

// Reads the file at path into data (replaced). The buffer is sized once from the file's
// length; nothing but a regular file is ever read from.
WholeFileStatus read_whole_file(const std::string& path, std::string& data,
                                std::size_t limit = kWholeFileLimit);

// A short reason for a status, for "FILE: cannot read: why" lines.
std::string_view whole_file_reason(WholeFileStatus status);

}  // namespace zf
