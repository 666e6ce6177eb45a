#include <unistd.h>

#include <filesystem>

#include "printing/print_target.hpp"
#include "printing/printer.hpp"
#include "system/errors.hpp"

namespace zf {

namespace {

// Every run is appended to the file or device. After a failed write the target is opened
// again for the next one, so a pipe whose reader went away gets the rest once a reader is back.
class FilePrinter final : public PrinterBackend {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {
    std::error_code ec;
    shown_ = std::filesystem::absolute(path_, ec).string();
    if (shown_.empty()) shown_ = path_;
  }
  ~FilePrinter() override { close_target(); }
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  int begin_run() override { return open_target(); }
  int write(std::string_view bytes, std::size_t& taken) override {
    taken = 0;
    if (const int err = open_target()) return err;
    const int err = write_print_bytes(fd_, bytes, taken);
    if (taken > 0) record(shown_);
    if (err) close_target();
    return err;
  }
  int end_run() override {
    if (fd_ < 0) return 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    return closed ? 0 : kErrDeviceIo;
  }
  void abandon_run() override { close_target(); }

 private:
  int open_target() {
    if (fd_ < 0) fd_ = open_print_target(path_, true);
    return fd_ < 0 ? kErrDeviceTimeout : 0;
  }
  void close_target() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string path_;
  std::string shown_;  // the whole path, as the list of files written shows it
  int fd_ = -1;
};

}  // namespace

std::unique_ptr<PrinterBackend> make_file_printer(const std::string& path) {
  return std::make_unique<FilePrinter>(path);
}

}  // namespace zf
