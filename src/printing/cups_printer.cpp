#include "printing/cups_printer.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "printing/cups_calls.hpp"
#include "system/errors.hpp"

namespace zf {

namespace {

constexpr const char* kJobTitle = "ZANDERFELL";
constexpr std::size_t kChunk = 64 * 1024;

// Collects a run's bytes and sends them as one raw job when the run ends. The destination is
// looked up when the run begins, so a missing server or queue fails before anything is sent.
// The bytes stay until a job holding all of them has been accepted.
class CupsPrinter final : public PrinterBackend {
 public:
  explicit CupsPrinter(const std::string& queue) {
    // "QUEUE/INSTANCE" names an instance of a queue, as lp -d does.
    const auto slash = queue.find('/');
    queue_ = queue.substr(0, slash);
    if (slash != std::string::npos) instance_ = queue.substr(slash + 1);
  }

  int begin_run() override {
    bytes_.clear();
    if (!cups_) cups_ = load_cups_calls();
    if (!cups_) return kErrDeviceTimeout;  // no libcups: no print server to reach
    cups_dest_t* dest =
        cups_->cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue_.empty() ? nullptr : queue_.c_str(),
                                instance_.empty() ? nullptr : instance_.c_str());
    if (!dest) return kErrDeviceTimeout;
    dest_name_ = dest->name;
    cups_->cupsFreeDests(1, dest);
    return 0;
  }

  int write(std::string_view bytes, std::size_t& taken) override {
    bytes_.append(bytes);
    taken = bytes.size();
    return 0;
  }

  int end_run() override {
    if (bytes_.empty()) return 0;
    const int job =
        cups_->cupsCreateJob(CUPS_HTTP_DEFAULT, dest_name_.c_str(), kJobTitle, 0, nullptr);
    if (job == 0) return kErrDeviceTimeout;  // no server, or a queue that takes no jobs
    if (const int err = send_document(job)) {
      cups_->cupsCancelJob(dest_name_.c_str(), job);
      return err;
    }
    record("CUPS job " + dest_name_ + "-" + std::to_string(job));
    bytes_.clear();
    return 0;
  }

  void abandon_run() override { bytes_.clear(); }

 private:
  int send_document(int job) {
    if (cups_->cupsStartDocument(CUPS_HTTP_DEFAULT, dest_name_.c_str(), job, kJobTitle,
                                 CUPS_FORMAT_RAW, 1) != HTTP_STATUS_CONTINUE) {
      return kErrDeviceIo;
    }
    for (std::size_t done = 0; done < bytes_.size(); done += kChunk) {
      const std::size_t n = std::min(kChunk, bytes_.size() - done);
      if (cups_->cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes_.data() + done, n) !=
          HTTP_STATUS_CONTINUE) {
        cups_->cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_name_.c_str());
        return kErrDeviceIo;
      }
    }
    if (cups_->cupsFinishDocument(CUPS_HTTP_DEFAULT, dest_name_.c_str()) >=
        IPP_STATUS_ERROR_BAD_REQUEST) {
      return kErrDeviceIo;
    }
    return 0;
  }

  std::optional<CupsCalls> cups_;  // loaded by the first run
  std::string queue_;
  std::string instance_;
  std::string dest_name_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<PrinterBackend> make_cups_printer(const std::string& queue) {
  return std::make_unique<CupsPrinter>(queue);
}

}  // namespace zf
