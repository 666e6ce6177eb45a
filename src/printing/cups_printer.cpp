#include "printing/cups_printer.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string_view>

#include "printing/cups_calls.hpp"
#include "system/errors.hpp"

namespace zf {

namespace {

constexpr const char* kJobTitle = "ZANDERFELL";
constexpr std::size_t kChunk = 64 * 1024;
// A wait on the server looks at the clock and at the wait check this often.
constexpr double kSliceSeconds = 0.1;
constexpr int kConnectSliceMs = 250;
// A job left half sent is cancelled when the server answers within this.
constexpr double kCancelSeconds = 1;

// No password is ever asked on the terminal: a queue that wants one is a queue that refuses.
const char* no_password(const char*, http_t*, const char*, const char*, void*) { return nullptr; }

using Clock = std::chrono::steady_clock;

// Collects a run's bytes and sends them as one raw job when the run ends. The destination is
// looked up when the run begins, so a missing server or queue fails before anything is sent.
// The bytes stay until a job holding all of them has been accepted. Each step talks to the
// server over a connection of its own whose every wait is bounded: a server that does not
// answer (stopped, hung) fails the step as "not ready" after kPrinterWaitSeconds.
class CupsPrinter final : public PrinterBackend {
 public:
  explicit CupsPrinter(const std::string& queue) {
    // "QUEUE/INSTANCE" names an instance of a queue, as lp -d does; the job goes to the queue.
    queue_ = queue.substr(0, queue.find('/'));
  }
  PrintedTo printed_to() const override {
    if (recorded().empty()) return {};
    return {PrintedTo::Kind::kCups, dest_name_.empty() ? queue_ : dest_name_};
  }

  int begin_run() override {
    bytes_.clear();
    if (!cups_) cups_ = load_cups_calls();
    if (!cups_) return fail(kErrDeviceTimeout, "The CUPS library cannot be loaded.");
    cups_->cupsSetPasswordCB2(no_password, nullptr);
    // The server as CUPS_SERVER and client.conf name it now, not as the library first read it.
    cups_->cupsSetServer(nullptr);
    Connection c(*this);
    if (const int err = c.open()) return err;
    return queue_.empty() ? find_default(c) : find_queue(c);
  }

  int write(std::string_view bytes, std::size_t& taken) override {
    bytes_.append(bytes);
    taken = bytes.size();
    return 0;
  }

  int end_run() override {
    if (bytes_.empty()) return 0;
    Connection c(*this);
    if (const int err = c.open()) return err;
    c.start_call();
    const int job = cups_->cupsCreateJob(c.http(), dest_name_.c_str(), kJobTitle, 0, nullptr);
    // No job: no server, or a queue that takes no jobs.
    if (job == 0) return c.failed(kErrDeviceTimeout, cups_->cupsLastErrorString());
    if (const int err = send_document(c, job)) {
      c.stop_listening();  // the run is over either way: the cancel is tried for a moment
      if (c.reopen(kCancelSeconds)) {
        cups_->cupsCancelJob2(c.http(), dest_name_.c_str(), job, 0);
      }
      return err;
    }
    record("CUPS job " + dest_name_ + "-" + std::to_string(job));
    bytes_.clear();
    return 0;
  }

  void abandon_run() override { bytes_.clear(); }

 private:
  // One connection to the server for one step. Its connect, reads and writes wait in slices;
  // between slices the wait check may end the wait, and a call that is not answered within
  // its time fails.
  class Connection {
   public:
    explicit Connection(CupsPrinter& printer) : p_(printer), cups_(*printer.cups_) {}
    ~Connection() {
      if (http_) cups_.httpClose(http_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    http_t* http() const { return http_; }

    // Connects to the server; 0 or the step's error.
    int open() {
      const char* server = cups_.cupsServer();
      server_ = server ? server : "";
      // Made without connecting, so that the connect itself waits in slices as well.
      http_ = cups_.httpConnect2(server, cups_.ippPort(), nullptr, AF_UNSPEC,
                                 cups_.cupsEncryption(), 1, 0, nullptr);
      if (!http_) return p_.fail(kErrDeviceTimeout, "No print server answers at " + server_ + ".");
      cups_.httpSetTimeout(http_, kSliceSeconds, &Connection::on_slice, this);
      return reopen(kPrinterWaitSeconds) ? 0 : failed(kErrDeviceTimeout, nullptr);
    }

    // Connects again (after a failed call) within the seconds; false when that failed.
    bool reopen(double seconds) {
      start_call(seconds);
      for (;;) {
        int cancel = 0;
        if (cups_.httpReconnect2(http_, kConnectSliceMs, &cancel) == 0) return true;
        // Refused at once (no socket, nothing listening): no use waiting.
        if (cups_.httpError(http_) != ETIMEDOUT) {
          refused_ = true;
          return false;
        }
        if (!keep_waiting()) return false;
      }
    }

    // From now on only the clock ends a wait, not the wait check.
    void stop_listening() { listening_ = false; }

    // The next call has kPrinterWaitSeconds (or the seconds) from now.
    void start_call(double seconds = kPrinterWaitSeconds) {
      deadline_ = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(seconds));
      timed_out_ = false;
    }

    // The error of a failed call: "not ready" when nothing answered in time or the wait was
    // ended, else number with the server's reason.
    int failed(int number, const char* reason) {
      if (interrupted_) return p_.fail(kErrDeviceTimeout, "The run was given up.");
      if (timed_out_) {
        return p_.fail(kErrDeviceTimeout,
                       "The print server did not answer within " +
                           std::to_string(static_cast<int>(kPrinterWaitSeconds)) + " seconds.");
      }
      if (refused_ || !reason) {
        return p_.fail(kErrDeviceTimeout, "No print server answers at " + server_ + ".");
      }
      return p_.fail(number, reason);
    }

   private:
    static int on_slice(http_t*, void* data) {
      return static_cast<Connection*>(data)->keep_waiting() ? 1 : 0;
    }
    // Once ended by the wait check, every later wait of the connection ends at once too.
    bool keep_waiting() {
      if (listening_) {
        if (interrupted_) return false;
        if (p_.wait_ended()) {
          interrupted_ = true;
          return false;
        }
      }
      if (Clock::now() >= deadline_) {
        timed_out_ = true;
        return false;
      }
      return true;
    }

    CupsPrinter& p_;
    const CupsCalls& cups_;
    http_t* http_ = nullptr;
    std::string server_;
    Clock::time_point deadline_{};
    bool timed_out_ = false;
    bool interrupted_ = false;
    bool refused_ = false;
    bool listening_ = true;
  };

  // The server's default destination (or the user's, from LPDEST, PRINTER or lpoptions).
  int find_default(Connection& c) {
    c.start_call();
    cups_dest_t* dest = cups_->cupsGetNamedDest(c.http(), nullptr, nullptr);
    if (!dest) return c.failed(kErrDeviceTimeout, cups_->cupsLastErrorString());
    dest_name_ = dest->name;
    cups_->cupsFreeDests(1, dest);
    return 0;
  }

  // The named queue or class, asked of the server alone: the library's own lookup goes on to
  // search the network over connections of its own, which no wait check reaches.
  int find_queue(Connection& c) {
    const CupsCalls& cups = *cups_;
    char uri[HTTP_MAX_URI];
    cups.httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost",
                          cups.ippPort(), "/printers/%s", queue_.c_str());
    ipp_t* request = cups.ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                      cups.cupsUser());
    cups.ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                      "printer-name");
    c.start_call();
    ipp_t* response = cups.cupsDoRequest(c.http(), request, "/");  // takes the request
    const bool found = response && cups.cupsLastError() < IPP_STATUS_REDIRECTION_OTHER_SITE;
    if (found) {
      ipp_attribute_t* name = cups.ippFindAttribute(response, "printer-name", IPP_TAG_NAME);
      const char* text = name ? cups.ippGetString(name, 0, nullptr) : nullptr;
      dest_name_ = text ? text : queue_;
    }
    if (response) cups.ippDelete(response);
    return found ? 0 : c.failed(kErrDeviceTimeout, cups.cupsLastErrorString());
  }

  int send_document(Connection& c, int job) {
    c.start_call();
    if (cups_->cupsStartDocument(c.http(), dest_name_.c_str(), job, kJobTitle, CUPS_FORMAT_RAW,
                                 1) != HTTP_STATUS_CONTINUE) {
      return c.failed(kErrDeviceIo, cups_->cupsLastErrorString());
    }
    for (std::size_t done = 0; done < bytes_.size(); done += kChunk) {
      const std::size_t n = std::min(kChunk, bytes_.size() - done);
      c.start_call();
      if (cups_->cupsWriteRequestData(c.http(), bytes_.data() + done, n) != HTTP_STATUS_CONTINUE) {
        return c.failed(kErrDeviceIo, cups_->cupsLastErrorString());
      }
    }
    c.start_call();
    if (cups_->cupsFinishDocument(c.http(), dest_name_.c_str()) >=
        IPP_STATUS_REDIRECTION_OTHER_SITE) {
      return c.failed(kErrDeviceIo, cups_->cupsLastErrorString());
    }
    return 0;
  }

  std::optional<CupsCalls> cups_;  // loaded by the first run
  std::string queue_;
  std::string dest_name_;
  std::string bytes_;
};

}  // namespace

std::unique_ptr<PrinterBackend> make_cups_printer(const std::string& queue) {
  return std::make_unique<CupsPrinter>(queue);
}

}  // namespace zf
