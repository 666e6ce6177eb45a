#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "console/errors.hpp"
#include "console/printer.hpp"

namespace zf {

namespace {

class FilePrinter final : public PrinterBackend {
 public:
  explicit FilePrinter(std::string path) : path_(std::move(path)) {}
  ~FilePrinter() override {
    if (file_) std::fclose(file_);
  }
  int begin_run() override {
    // Opened without waiting, so a pipe that nobody reads is a printer that is not ready
    // rather than a wait for ever; the writes then block as usual.
    const int fd =
        ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return kErrDeviceTimeout;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    file_ = ::fdopen(fd, "wb");
    if (!file_) ::close(fd);
    return file_ ? 0 : kErrDeviceTimeout;
  }
  int write(std::string_view bytes) override {
    if (!file_) return kErrDeviceTimeout;
    return std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() ? 0 : kErrDeviceIo;
  }
  int end_run() override {
    if (!file_) return 0;
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok ? 0 : kErrDeviceIo;
  }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace

std::unique_ptr<PrinterBackend> make_file_printer(const std::string& path) {
  return std::make_unique<FilePrinter>(path);
}

}  // namespace zf
