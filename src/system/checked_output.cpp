/*
 * Collects output in a 64 KiB buffer and remembers the errno of the first write that fails.
 * Overflow, large pieces, sync and the destructor all end in put(), which writes nothing more once
 * an error is recorded. hold_standard_descriptors belongs before the program opens its files, and
 * its result is what the constructor takes as closed.
 */
#include "system/checked_output.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "system/write_fully.hpp"

namespace zf {

CheckedOutput::CheckedOutput(int fd, bool closed) : fd_(fd) {
  // Recording the error at once keeps put() from writing to the descriptor, which may by now be
  // open on the null device.
  if (closed) failed_errno_ = EBADF;
  setp(buffer_, buffer_ + sizeof buffer_);
}

// The result is lost here, so ask output_failure before the stream buffer goes.
CheckedOutput::~CheckedOutput() { flush_buffer(); }

bool CheckedOutput::put(const char* data, std::size_t size) {
  if (size == 0) return failed_errno_ == 0;
  if (failed_errno_ != 0) return false;
  std::size_t taken = 0;
  failed_errno_ = write_fully(fd_, {data, size}, taken);
  return failed_errno_ == 0;
}

bool CheckedOutput::flush_buffer() {
  const auto size = static_cast<std::size_t>(pptr() - pbase());
  // This resets the pointers but not the bytes, so put() can still send them. After a failure they
  // are dropped rather than sent again.
  setp(buffer_, buffer_ + sizeof buffer_);
  return put(buffer_, size);
}

CheckedOutput::int_type CheckedOutput::overflow(int_type c) {
  if (!flush_buffer()) return traits_type::eof();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

std::streamsize CheckedOutput::xsputn(const char* data, std::streamsize size) {
  const auto room = static_cast<std::streamsize>(epptr() - pptr());
  if (size <= room) {
    std::memcpy(pptr(), data, static_cast<std::size_t>(size));
    pbump(static_cast<int>(size));
    return size;
  }
  // A large piece goes out as it is, behind what the buffer holds.
  if (!flush_buffer() || !put(data, static_cast<std::size_t>(size))) return 0;
  return size;
}

int CheckedOutput::sync() { return flush_buffer() ? 0 : -1; }

std::string output_failure(std::ostream& out) {
  out.flush();
  if (const auto* checked = dynamic_cast<const CheckedOutput*>(out.rdbuf())) {
    if (checked->failed_errno() != 0) return std::strerror(checked->failed_errno());
  }
  // Another kind of stream buffer keeps no errno, so a failed stream is reported as a general I/O
  // error.
  if (!out) return std::strerror(EIO);
  return {};
}

bool hold_standard_descriptors() {
  bool output_closed = false;
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    const int held = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // open gives the lowest free number, which is normally fd itself as the loop goes upwards. The
    // copy covers the other case.
    if (held >= 0 && held != fd) {
      dup2(held, fd);
      close(held);
    }
    if (fd == STDOUT_FILENO) output_closed = true;
  }
  return output_closed;
}

}  // namespace zf
