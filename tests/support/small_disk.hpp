#pragma once
// Full disks and device nodes of a test's own. A SmallDisk is a tmpfs of a few pages mounted
// on a new temporary folder, when this process may mount (root, as in the build container);
// a test that cannot have one says so and falls back on a file size limit. Device nodes are
// made with mknod in the test's folder, so no test touches the machine's own /dev.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace zf::test {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "zf_disk_XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    folder_ = pattern;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    mounted_ =
        ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    std::error_code ec;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::filesystem::path& path() const { return folder_; }
  std::filesystem::path operator/(const std::string& name) const { return folder_ / name; }

  // Writes a filler file until the disk takes no more; remove_filler gives the room back.
  void fill() {
    const int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd < 0) return;
    char block[4096] = {};
    for (std::size_t size = sizeof block; size > 0; size /= 2) {
      while (::write(fd, block, size) == static_cast<ssize_t>(size)) {
      }
    }
    ::close(fd);
  }
  void remove_filler() { ::unlink((folder_ / ".filler").c_str()); }

 private:
  std::filesystem::path folder_;
  bool mounted_ = false;
};

// A character device node at path with the given numbers (1,7 is a full disk's "full", 1,3
// "null"); false when this process may not make one.
inline bool make_character_device(const std::filesystem::path& path, unsigned major,
                                  unsigned minor) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(major, minor)) == 0;
}
inline bool make_block_device(const std::filesystem::path& path) {
  return ::mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 0)) == 0;
}

}  // namespace zf::test
