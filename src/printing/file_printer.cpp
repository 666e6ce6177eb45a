#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "printing/print_target.hpp"
#include "printing/printer.hpp"
#include "system/errors.hpp"

namespace zf {

namespace {

constexpr auto kLockLook = std::chrono::milliseconds(50);  // how often a held lock is tried

// Every run is appended to the file or device. A printer file is locked for the whole run, so
// runs of two programs printing to it follow each other whole. After a failed write a device
// or pipe is opened again for the next one, so a pipe whose reader went away gets the rest once
// a reader is back; a file keeps its descriptor and its lock.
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
  PrintedTo printed_to() const override {
    if (recorded().empty()) return {};
    return {PrintedTo::Kind::kFile, recorded()};
  }

  int begin_run() override {
    written_ = 0;
    return open_target();
  }
  int write(std::string_view bytes, std::size_t& taken) override {
    taken = 0;
    if (const int err = open_target()) return err;
    const int err = write_print_bytes(fd_, bytes, taken, [this] { return wait_ended(); });
    const int why = errno;
    written_ += taken;
    if (taken > 0) {
      record(shown_);
      record_writing(shown_, written_);
    }
    if (err == kErrDeviceTimeout) {
      // Kept open: the reader or the device may take the rest later.
      return fail(err, took_nothing_reason());
    }
    if (err) {
      if (!regular_) close_target();
      return fail(err, std::strerror(why));
    }
    return 0;
  }
  int end_run() override {
    if (fd_ < 0) {
      record_done(shown_);
      written_ = 0;
      return 0;
    }
    const bool closed = ::close(fd_) == 0;
    const int why = errno;
    fd_ = -1;
    record_done(shown_);
    written_ = 0;
    return closed ? 0 : fail(kErrDeviceIo, std::strerror(why));
  }
  void run_cut_short(std::size_t run_bytes) override {
    if (written_ > 0) record_partial(shown_, written_, run_bytes);
    written_ = 0;
  }
  void abandon_run() override {
    close_target();
    record_done(shown_);  // a run given up unmarked: nothing of it went there
    written_ = 0;
  }

 private:
  int open_target() {
    if (fd_ >= 0) return 0;
    fd_ = open_print_target(path_, true);
    if (fd_ < 0) return fail(kErrDeviceTimeout, std::strerror(errno));
    struct stat st {};
    regular_ = ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    if (regular_) return lock_target();
    return 0;
  }

  // Devices and pipes are shared with programs that take no lock (and /dev/null with every
  // run on the machine), so only a printer file is locked.
  int lock_target() {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(kPrinterWaitSeconds);
    for (;;) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return 0;
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) return 0;  // a file system without locks: written unlocked
      if (wait_ended() || std::chrono::steady_clock::now() >= deadline) {
        close_target();
        return fail(kErrDeviceTimeout, "Another run is printing to this file.");
      }
      std::this_thread::sleep_for(kLockLook);
    }
  }

  void close_target() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

  std::string path_;
  std::string shown_;  // the whole path, as the list of files written shows it
  int fd_ = -1;
  bool regular_ = false;     // the target is a file, locked while its descriptor is open
  std::size_t written_ = 0;  // bytes of this run that went into the target
};

}  // namespace

std::unique_ptr<PrinterBackend> make_file_printer(const std::string& path) {
  return std::make_unique<FilePrinter>(path);
}

}  // namespace zf
