#pragma once
// Writing all of a piece of bytes to a descriptor, a write cut short by a signal taken up
// again. Async-signal-safe: the signal handlers use it too.
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace zf {

// 0 when every byte went, else the errno of the write that failed (EIO for one that took
// nothing); taken is how many bytes went either way.
inline int write_fully(int fd, std::string_view bytes, std::size_t& taken) {
  taken = 0;
  while (taken < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + taken, bytes.size() - taken);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    taken += static_cast<std::size_t>(n);
  }
  return 0;
}

}  // namespace zf
