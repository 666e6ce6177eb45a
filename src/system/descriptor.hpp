#pragma once
// A file descriptor closed on every way out of the scope that opened it (closing also lets go
// of any lock taken through it).
#include <unistd.h>

namespace zf {

struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace zf
