#pragma once
// The printer: an 80-column print position over a back end that takes the bytes of one
// printed run (a CUPS job, a file or a device).
#include <memory>
#include <string>
#include <string_view>

namespace zf {

class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // Each returns 0 or an error number (24 device not ready, 27 out of paper, 57 I/O error).
  virtual int begin_run() = 0;
  virtual int write(std::string_view bytes) = 0;
  virtual int end_run() = 0;
};

// Writes the run's bytes to a file or device, replacing it at the start of each run.
std::unique_ptr<PrinterBackend> make_file_printer(const std::string& path);

class Printer {
 public:
  static constexpr int kWidth = 80;
  explicit Printer(std::unique_ptr<PrinterBackend> backend) : backend_(std::move(backend)) {}

  // Each returns 0 or the error number of a failure; after a failure the rest of the run is
  // dropped without further errors, so one printer screen reports it.
  int text(std::string_view text);
  int end_line();
  int tab(int column);
  // Ends the printed run (the job is sent); the next output starts a new one.
  int end_run();
  int column() const { return column_; }

 private:
  int send(std::string_view bytes);

  std::unique_ptr<PrinterBackend> backend_;
  int column_ = 1;
  bool in_run_ = false;
  bool failed_ = false;
};

}  // namespace zf
