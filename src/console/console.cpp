#include "console/console.hpp"

#include <csignal>

#include "console/keys.hpp"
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
  // A write past the file size limit, or to a printer pipe nobody reads any more, fails with
  // an error the error screens report, instead of ending the program on the signal.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  files_.set_output_utf8(setup.exam_files_utf8);
  files_.report_to(written_);
}

Console::~Console() { finish(); }

void Console::finish() {
  if (finished_) return;
  finished_ = true;
  // A run the program did not end itself (a stop) is not completed: no half job or PDF.
  printer_.abandon();
  sound_.finish();
}

void Console::raise_error(int number) {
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

std::string Console::poll_key() { return front_end_->poll_key(screen_); }

std::string Console::wait_key() { return front_end_->wait_key(screen_); }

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
  if (const int err = printer_.text(text)) raise_error(err);
}
void Console::printer_end_line() {
  if (const int err = printer_.end_line()) raise_error(err);
}
void Console::printer_tab(int column) {
  if (const int err = printer_.tab(column)) raise_error(err);
}
void Console::printer_end_run() {
  if (const int err = printer_.end_run()) raise_error(err);
}
int Console::printer_resend() { return printer_.resend(); }
void Console::printer_flush() {
  if (const int err = printer_.flush()) raise_error(err);
}

void Console::open_file(std::string_view name, char mode, int number) {
  if (const int err = files_.open(name, mode, number)) raise_error(err);
}

bool Console::append_results_row(std::string_view header, std::string_view row) {
  std::string why;
  return results_store_ && results_store_->append(header, row, why);
}

FileBytes Console::take_file_text(int number) {
  FileBytes out;
  if (const int err = files_.take_text(number, out)) raise_error(err);
  return out;
}

void Console::write_file_text(int number, std::string_view text) {
  if (const int err = files_.write_text(number, text)) raise_error(err);
}
void Console::write_file_end_line(int number) {
  if (const int err = files_.write_end_line(number)) raise_error(err);
}
void Console::write_file_tab(int number, int column) {
  if (const int err = files_.write_tab(number, column)) raise_error(err);
}
void Console::close_file(int number) {
  if (const int err = files_.close(number)) raise_error(err);
}
void Console::close_all_files() {
  printer_end_run();
  if (const int err = files_.close_all()) raise_error(err);
}

}  // namespace zf
