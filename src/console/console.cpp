#include "console/console.hpp"

#include <csignal>
#include <cstring>

#include "console/keys.hpp"
#include "text/cp437.hpp"
#include "text/text.hpp"

namespace zf {

namespace {
constexpr std::size_t kMaxLine = 255;

// The printer back end (none: output goes nowhere), reporting what it writes into the list.
std::unique_ptr<PrinterBackend> reporting(std::unique_ptr<PrinterBackend> backend,
                                          WrittenList* list) {
  if (!backend) backend = make_file_printer("/dev/null");
  backend->report_to(list);
  return backend;
}

// Libraries word their reasons in the user's locale: shown in CP437, on one row (a line of
// the full 80 columns would push the next line a row further down).
std::string shown_reason(std::string_view reason) {
  std::string shown(reason);
  shown.resize(utf8_to_cp437_in_place(shown.data(), shown.size()));
  if (shown.size() >= static_cast<std::size_t>(kColumns)) shown.resize(kColumns - 1);
  return shown;
}
}  // namespace

Console::Console(ConsoleSetup setup)
    : front_end_(setup.front_end),
      written_(setup.written),
      clock_(setup.front_end->virtual_time()),
      sound_(setup.sound ? std::move(setup.sound) : make_silent_sink(true), clock_,
             [front_end = setup.front_end] { front_end->bell(); }),
      printer_(reporting(std::move(setup.printer), written_)),
      drives_(std::move(setup.drives)),
      files_(drives_),
      random_(setup.seed),
      seed_(setup.seed),
      results_store_(setup.results_store ? std::move(setup.results_store)
                     : setup.results_log.empty()
                         ? nullptr
                         : make_file_results_store(std::move(setup.results_log))) {
  printer_.set_wait_check([this] { return printer_wait_ends(); });
  // A write past the file size limit, or to a printer pipe nobody reads any more, fails with
  // an error the error screens report, instead of ending the program on the signal.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  files_.set_output_utf8(setup.exam_files_utf8);
  exam_files_utf8_ = setup.exam_files_utf8;
  files_.report_to(written_);
  sound_failure_ = setup.sound_failure;
}

Console::~Console() { finish(); }

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  // A run the program did not end itself (a stop) is not completed: no half job or PDF.
  printer_.abandon();
  sound_.finish();
  if (sound_failure_) *sound_failure_ = sound_.failure();
}

void Console::raise_error(int number) { raise_error(number, {}); }

void Console::raise_error(int number, std::string_view reason) {
  failure_reason_ = shown_reason(reason);
  if (reporter_) reporter_->raise_error(number);
}

void Console::move_cursor(int row, int column) {
  if (!screen_.move_cursor(row, column)) raise_error(kErrIllegalFunctionCall);
}

void Console::put_line(std::string_view text) {
  screen_.put_text(text);
  screen_.end_line();
}

void Console::put_number(double x) { screen_.put_text(number_text(x) + " "); }

void Console::clear_window(int top, int left, int bottom, int right, int attribute) {
  screen_.fill_window(top, left, bottom, right, static_cast<std::uint8_t>(attribute));
}

std::string Console::poll_key() {
  if (!typed_ahead_.empty()) {
    std::string key = std::move(typed_ahead_.front());
    typed_ahead_.pop_front();
    return key;
  }
  return front_end_->poll_key(screen_);
}

std::string Console::wait_key() {
  if (!typed_ahead_.empty()) return poll_key();
  return front_end_->wait_key(screen_);
}

bool Console::printer_wait_ends() noexcept {
  if (wait_end_ != WaitEnd::kNone) return true;
  try {
    std::string key = front_end_->key_during_wait(screen_);
    if (key.empty()) return false;
    if (key == plain_key(kKeyEscape) || key == "/") {
      wait_end_ = WaitEnd::kGiveUp;
      return true;
    }
    typed_ahead_.push_back(std::move(key));
  } catch (const ProgramExit& e) {
    stop_status_ = e.status;
    wait_end_ = WaitEnd::kStop;
    return true;
  } catch (...) {
    // Anything else thrown by the front end is the same stop as the end of its keys.
    stop_status_ = 2;
    wait_end_ = WaitEnd::kStop;
    return true;
  }
  return false;
}

int Console::printer_outcome(int err) {
  const WaitEnd end = wait_end_;
  wait_end_ = WaitEnd::kNone;
  if (end == WaitEnd::kStop) throw ProgramExit{stop_status_};
  if (end == WaitEnd::kGiveUp) {
    printer_.give_up();
    return 0;
  }
  return err;
}

// The line editor: backspace and the left arrow remove the last character, ESC all of them,
// ENTER ends; other plain keys are stored and echoed. Any other extended key is ignored: stored
// as a character 0 it would make an answer that looks right on the screen wrong.
std::string Console::edit_line() {
  std::string line;
  auto step_back = [this] {
    int row = screen_.cursor_row();
    // Behind column 80 of row 25 the last character stands at column 80 itself.
    int column = screen_.wrap_pending() ? kColumns + 1 : screen_.cursor_column();
    if (column > 1) {
      --column;
    } else if (row > 1) {
      --row;
      column = kColumns;
    }
    screen_.move_cursor(row, column);
    screen_.put_text(" ");
    screen_.move_cursor(row, column);
  };
  for (;;) {
    const std::string key = wait_key();
    if (key.empty()) continue;
    if (key.size() == 1) {
      const char c = key[0];
      if (c == kKeyEnter) break;
      if (c == kKeyBackspace) {
        if (!line.empty()) {
          line.pop_back();
          step_back();
        }
        continue;
      }
      if (c == kKeyEscape) {
        while (!line.empty()) {
          line.pop_back();
          step_back();
        }
        continue;
      }
    } else {
      if (is_extended(key) && static_cast<unsigned char>(key[1]) == kScanLeft && !line.empty()) {
        line.pop_back();
        step_back();
      }
      continue;
    }
    if (line.size() >= kMaxLine) continue;
    line += key;
    screen_.put_text(key);
  }
  screen_.end_line();
  return line;
}

std::string Console::read_line(std::string_view prompt) {
  screen_.put_text(std::string(prompt) + "? ");
  const std::string line = edit_line();
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  if (i < line.size() && line[i] == '"') {
    const auto close = line.find('"', i + 1);
    return line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
  }
  const auto comma = line.find(',', i);
  return line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
}

std::string Console::read_whole_line() { return edit_line(); }

void Console::tone(double frequency, double ticks) {
  if (!sound_.tone(frequency, ticks)) raise_error(kErrIllegalFunctionCall);
}

void Console::pause(double seconds) {
  front_end_->present(screen_);
  clock_.sleep(seconds);
}

void Console::printer_text(std::string_view text) {
  if (const int err = printer_outcome(printer_.text(text))) {
    raise_error(err, printer_.failure_reason());
  }
}
void Console::printer_end_line() {
  if (const int err = printer_outcome(printer_.end_line())) {
    raise_error(err, printer_.failure_reason());
  }
}
void Console::printer_tab(int column) {
  if (const int err = printer_outcome(printer_.tab(column))) {
    raise_error(err, printer_.failure_reason());
  }
}
void Console::printer_end_run() {
  if (const int err = printer_outcome(printer_.end_run())) {
    raise_error(err, printer_.failure_reason());
  }
}
int Console::printer_resend() {
  const int err = printer_outcome(printer_.resend());
  if (err) failure_reason_ = shown_reason(printer_.failure_reason());
  return err;
}
void Console::printer_flush() {
  if (const int err = printer_outcome(printer_.flush())) {
    raise_error(err, printer_.failure_reason());
  }
}

void Console::report_file_error(int err) {
  const int why = files_.failure_errno();
  raise_error(err, why ? std::strerror(why) : "");
}

void Console::open_file(std::string_view name, char mode, int number) {
  if (const int err = files_.open(name, mode, number)) report_file_error(err);
}
void Console::open_system_file(const std::filesystem::path& path, char mode, int number) {
  if (const int err = files_.open_path(path, mode, number)) raise_error(err);
}

bool Console::append_results_row(std::string_view header, std::string_view row) {
  std::string why;
  return results_store_ && results_store_->append(header, row, why);
}

FileBytes Console::take_file_text(int number) {
  FileBytes out;
  if (const int err = files_.take_text(number, out)) report_file_error(err);
  return out;
}

void Console::write_file_text(int number, std::string_view text) {
  if (const int err = files_.write_text(number, text)) report_file_error(err);
}
void Console::write_file_bytes(int number, std::string_view bytes) {
  if (const int err = files_.write_bytes(number, bytes)) report_file_error(err);
}
void Console::write_file_end_line(int number) {
  if (const int err = files_.write_end_line(number)) report_file_error(err);
}
void Console::write_file_tab(int number, int column) {
  if (const int err = files_.write_tab(number, column)) report_file_error(err);
}
void Console::close_file(int number) {
  if (const int err = files_.close(number)) report_file_error(err);
}
void Console::close_all_files() {
  printer_end_run();
  if (const int err = files_.close_all()) report_file_error(err);
}

}  // namespace zf
