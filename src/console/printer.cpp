/*
 * Tracks the print column and starts the backend's run with the first bytes sent. A failure is
 * returned once, then output is dropped silently until end_run.
 */
#include "console/printer.hpp"

namespace zf {

int Printer::send(std::string_view bytes) {
  if (failed_) return 0;
  if (!in_run_) {
    in_run_ = true;
    if (const int err = backend_->begin_run()) {
      failed_ = true;
      return err;
    }
  }
  if (const int err = backend_->write(bytes)) {
    failed_ = true;
    return err;
  }
  return 0;
}

int Printer::text(std::string_view text) {
  if (text.empty()) return 0;
  std::string out;
  // Text too long for the rest of the line moves to a new one before any of it is split.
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
  // A multiple of kWidth becomes 0, and so column 1.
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
  const bool was_failed = failed_;
  failed_ = false;
  if (!in_run_) return 0;
  in_run_ = false;
  const int err = backend_->end_run();
  // An earlier failure was already returned by send.
  return was_failed ? 0 : err;
}

}  // namespace zf
