#include "printing/printer.hpp"

#include <algorithm>

namespace zf {

namespace {
// Bytes are handed to the back end in blocks of about this size, and at the end of a run.
constexpr std::size_t kFlushAt = 1 << 16;
}  // namespace

int Printer::send(std::string_view bytes) {
  if (!started_) {
    started_ = true;
    lost_ = false;
  }
  if (given_up_) return 0;
  run_bytes_ += bytes.size();
  pending_.append(bytes);
  // The first output of a run reaches the back end at once, so a missing printer shows at the
  // printer check rather than pages later.
  if (!begun_ || pending_.size() >= kFlushAt) return flush();
  return 0;
}

int Printer::flush() {
  if (given_up_ || !started_) return 0;
  if (!begun_) {
    if (const int err = backend_->begin_run()) return err;
    begun_ = true;
  }
  if (pending_.empty()) return 0;
  std::size_t taken = 0;
  const int err = backend_->write(pending_, taken);
  pending_.erase(0, std::min(taken, pending_.size()));
  return err;
}

int Printer::text(std::string_view text) {
  if (text.empty()) return 0;
  std::string out;
  if (column_ > 1 && column_ - 1 + static_cast<int>(text.size()) > kWidth) {
    out += "\r\n";
    column_ = 1;
  }
  for (char c : text) {
    if (column_ > kWidth) {
      out += "\r\n";
      column_ = 1;
    }
    out += c;
    ++column_;
  }
  return send(out);
}

int Printer::end_line() {
  column_ = 1;
  return send("\r\n");
}

int Printer::tab(int column) {
  column %= kWidth;
  if (column < 1) column = 1;
  if (column_ > column) {
    if (const int err = end_line()) return err;
  }
  if (column > column_) return text(std::string(column - column_, ' '));
  return 0;
}

int Printer::end_run() {
  column_ = 1;
  if (!started_ || given_up_) {
    reset();
    return 0;
  }
  ending_ = true;
  if (const int err = flush()) return err;
  if (const int err = backend_->end_run()) return err;
  reset();
  return 0;
}

int Printer::resend() {
  if (given_up_ || !started_) return 0;
  return ending_ ? end_run() : flush();
}

void Printer::give_up() {
  if (!started_) return;
  if (begun_) {
    backend_->run_cut_short(run_bytes_);
    backend_->abandon_run();
  }
  pending_.clear();
  begun_ = false;
  given_up_ = true;
  lost_ = true;
  if (ending_) reset();  // the run was ending: it is over now
}

void Printer::abandon() {
  if (begun_) {
    backend_->run_cut_short(run_bytes_);
    backend_->abandon_run();
  }
  reset();
}

void Printer::reset() {
  pending_.clear();
  run_bytes_ = 0;
  column_ = 1;
  begun_ = false;
  started_ = false;
  ending_ = false;
  given_up_ = false;
}

}  // namespace zf
