#pragma once
// Standard output as a stream that remembers why a write failed (a full disk, a closed
// descriptor, a reader gone), so the program can say so instead of ending as if all went out.
#include <streambuf>
#include <string>

namespace zf {

class CheckedOutput final : public std::streambuf {
 public:
  // Writes to fd; with closed, the descriptor was not open when the program started and
  // every write fails as on a closed descriptor.
  explicit CheckedOutput(int fd, bool closed = false);
  ~CheckedOutput() override;
  CheckedOutput(const CheckedOutput&) = delete;
  CheckedOutput& operator=(const CheckedOutput&) = delete;

  // The errno of the first write that failed, or 0.
  int failed_errno() const { return failed_errno_; }

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize size) override;
  int sync() override;

 private:
  bool flush_buffer();
  bool put(const char* data, std::size_t size);

  int fd_;
  int failed_errno_ = 0;
  char buffer_[1 << 16];
};

// Flushes out and tells why what was written to it did not all go out: the reason of the
// failed write ("No space left on device"), or empty when everything went.
std::string output_failure(std::ostream& out);

// Opens the null device on each of standard input, output and error that is not open, so
// that no file the program opens takes its number; true in which when standard output was
// not open (its writes then fail through CheckedOutput's closed).
bool hold_standard_descriptors();

}  // namespace zf
