#pragma once
// The printer: an 80-column print position over a back end that takes the bytes of one
// printed run (a CUPS job, a file or a device, a PDF). Bytes the back end has not taken are
// kept, so a printer that comes back gets the run from where it stood.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "files/written_list.hpp"

namespace zf {

// How long a step waits for a print server's answer, or for another run to finish with the
// same printer file, before it fails as "device not ready".
inline constexpr double kPrinterWaitSeconds = 5;

// Where a printed run went: the PDF's or the file's whole path, or the CUPS queue.
struct PrintedTo {
  enum class Kind { kNone, kCups, kFile, kPdf };
  Kind kind = Kind::kNone;
  std::string where;
};

// Each step returns 0 or an error number (24 device not ready, 27 out of paper, 57 I/O error);
// failure_reason() then says why in a few words ("No space left on device").
class PrinterBackend {
 public:
  virtual ~PrinterBackend() = default;
  // Makes ready for a run: a failure means nothing of the run can go anywhere yet.
  virtual int begin_run() = 0;
  // Takes bytes of the run: all of them on success, else taken says how many before the
  // failure; the rest are offered again.
  virtual int write(std::string_view bytes, std::size_t& taken) = 0;
  // Completes the run (sends the job, puts the file in place). A failure leaves the run as it
  // stood, so end_run can be asked again.
  virtual int end_run() = 0;
  // Drops the run in progress: nothing more of it is sent and no temporary stays.
  virtual void abandon_run() = 0;
  // Told before abandon_run when a run is given up or cut short: run_bytes is how much the run
  // had made by then, so a back end that already put part of it somewhere can say so.
  virtual void run_cut_short(std::size_t run_bytes) { (void)run_bytes; }

  // Where the files written and the jobs sent are listed.
  virtual void report_to(WrittenList* list) { written_ = list; }
  // Asked now and then while a step waits (on a print server, on another run's lock): true
  // ends the wait at once and the step fails.
  virtual void set_wait_check(std::function<bool()> check) { wait_check_ = std::move(check); }
  // Why the last step failed, in a few words; empty when it is not known.
  virtual std::string failure_reason() const { return reason_; }
  // Where the last run that reached anything went; kNone before one has.
  virtual PrintedTo printed_to() const { return {}; }

 protected:
  void record(const std::string& line) {
    recorded_ = line;
    if (written_) written_->add(line);
  }
  void record_partial(const std::string& line, std::size_t written, std::size_t of) {
    if (written_) written_->mark_partial(line, written, of);
  }
  void record_writing(const std::string& line, std::size_t written) {
    if (written_) written_->mark_writing(line, written);
  }
  void record_done(const std::string& line) {
    if (written_) written_->done_writing(line);
  }
  bool wait_ended() const { return wait_check_ && wait_check_(); }
  // Returns number, keeping the reason for failure_reason().
  int fail(int number, std::string reason) {
    reason_ = std::move(reason);
    return number;
  }

  // The last line recorded: a file's path, or a job's name.
  const std::string& recorded() const { return recorded_; }

 private:
  WrittenList* written_ = nullptr;
  std::function<bool()> wait_check_;
  std::string reason_;
  std::string recorded_;
};

// Appends every run to a file or a device, like paper in a tray.
std::unique_ptr<PrinterBackend> make_file_printer(const std::string& path);

class Printer {
 public:
  static constexpr int kWidth = 80;
  explicit Printer(std::unique_ptr<PrinterBackend> backend) : backend_(std::move(backend)) {}

  // Each returns 0 or the error number of a failure. What failed to go out is kept and goes
  // out first with the next output, or with resend().
  int text(std::string_view text);
  int end_line();
  int tab(int column);
  // Ends the printed run (the job is sent); the next output starts a new one. A failure keeps
  // the run for resend().
  int end_run();
  // Sends again what a failed step kept (and completes the run when ending it had failed).
  int resend();
  // Gives up the rest of this run: what was kept is dropped, and so is everything until the
  // run is ended.
  void give_up();
  // Drops a run in progress without completing it (the program is stopping).
  void abandon();
  // True when something of the current run (or of the one just ended) was given up.
  bool run_lost() const { return lost_; }
  // Sends what is kept now: before a wait, so the pages so far are on paper.
  int flush();
  int column() const { return column_; }
  // Why the last failed step failed (the back end's words), and the wait check it asks.
  std::string failure_reason() const { return backend_->failure_reason(); }
  void set_wait_check(std::function<bool()> check) { backend_->set_wait_check(std::move(check)); }
  PrintedTo printed_to() const { return backend_->printed_to(); }

 private:
  int send(std::string_view bytes);
  void reset();

  std::unique_ptr<PrinterBackend> backend_;
  std::string pending_;  // bytes of the run the back end has not taken yet
  std::size_t run_bytes_ = 0;  // bytes the run has made so far
  int column_ = 1;
  bool begun_ = false;     // the back end's begin_run succeeded for this run
  bool started_ = false;   // output of this run has been given
  bool ending_ = false;    // end_run was asked and has not succeeded yet
  bool given_up_ = false;  // the rest of this run is dropped
  bool lost_ = false;
};

}  // namespace zf
