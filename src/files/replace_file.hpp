#pragma once
// Writing a whole output file of a teacher's tool: the bytes go to a temporary beside the real
// name, which is renamed into place only when every byte is written, so a failed write leaves
// the old file as it was and never a half file under the real name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zf {

// An output file written piece by piece. Nothing stands under its name before commit; a file
// that is not committed (a failed write, or none at all) leaves no temporary behind. A file
// replaced keeps its mode, and its owner and group where this process may set them; a new
// one takes the umask. A symlink at the name is replaced by the file, never followed, unless
// it leads to a character device or a FIFO: such a file (at the name or behind the symlink)
// is written directly, as cp does. A directory, socket or block device is refused.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary in path's folder (opens a device or FIFO at path); false with a
  // short reason in why. Temporaries left there by processes that are gone are swept first.
  bool open(const std::string& path, std::string& why);
  // False once a write has failed; the reason comes with commit.
  bool write(std::string_view bytes);
  // Renames the temporary into place when every write succeeded.
  bool commit(std::string& why);
  // A file written through a temporary can also be written and read at any place: a writer
  // that learns its first bytes last puts them there at the end.
  bool positioned() const { return fd_ >= 0 && !direct_; }
  // As write, at offset (the file grows as needed).
  bool write_at(std::uint64_t offset, std::string_view bytes);
  // Reads length bytes at offset into into; 0, or the errno of the read that failed (EIO for
  // one that came back short).
  int read_at(std::uint64_t offset, std::size_t length, char* into) const;

 private:
  void discard();
  bool open_directly(std::string& why);

  int dir_fd_ = -1;
  int fd_ = -1;
  std::string temp_;
  std::string base_;
  int failed_errno_ = 0;
  bool direct_ = false;  // a device or FIFO written as it stands, no temporary
};

// Writes bytes to path through a temporary in path's folder. Returns true when the file stands
// complete under its name; otherwise false with a short reason in why, and no temporary left.
bool replace_file(const std::string& path, std::string_view bytes, std::string& why);

// True when both paths lead to the same file (the same device and inode), symlinks followed.
bool same_file(const std::string& a, const std::string& b);

}  // namespace zf
