#pragma once
// The console services: screen, keys, line entry, sound, printer, files, clock and the random
// generator, as every program screen uses them. Failures are reported by number to the one
// ErrorReporter; the services themselves show nothing.
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "console/front_end.hpp"
#include "console/random.hpp"
#include "console/screen.hpp"
#include "files/drives.hpp"
#include "files/files.hpp"
#include "files/results_store.hpp"
#include "files/written_list.hpp"
#include "printing/printer.hpp"
#include "sound/sound.hpp"
#include "system/clock.hpp"
#include "system/errors.hpp"

namespace zf {

struct ConsoleSetup {
  FrontEnd* front_end = nullptr;
  std::unique_ptr<SoundSink> sound;
  std::unique_ptr<PrinterBackend> printer;
  DriveMap drives;
  std::uint64_t seed = 0;
  bool exam_files_utf8 = false;  // files written as UTF-8 instead of CP437
  std::string results_log;       // --results FILE; empty: no log
  // Where the rows go instead of the file results_log names (a classroom session's server).
  std::unique_ptr<ResultsStore> results_store;
  // Where the files written and the jobs sent are listed; none: they are not listed.
  WrittenList* written = nullptr;
  // Where finish() tells why the sound file could not be written whole; none: not told.
  std::string* sound_failure = nullptr;
};

class Console {
 public:
  explicit Console(ConsoleSetup setup);
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  void set_error_reporter(ErrorReporter* reporter) { reporter_ = reporter; }
  ErrorReporter* error_reporter() const { return reporter_; }
  void raise_error(int number);
  // A failure with the service's reason in a few words ("No space left on device").
  void raise_error(int number, std::string_view reason);
  // The reason of the failure being reported (CP437, shorter than a screen row); empty when the
  // service gave none.
  const std::string& failure_reason() const { return failure_reason_; }

  // Screen.
  void clear_screen() { screen_.clear_screen(); }
  void move_cursor(int row, int column);
  void set_colors(int foreground, int background) { screen_.set_colors(foreground, background); }
  void put_text(std::string_view text) { screen_.put_text(text); }
  void end_line() { screen_.end_line(); }
  // put_text followed by end_line: the text shown as a line.
  void put_line(std::string_view text);
  // A sign position (blank or "-"), the digits and one trailing blank.
  void put_number(double x);
  int cursor_row() const { return screen_.cursor_row(); }
  int cursor_column() const { return screen_.cursor_column(); }
  void clear_window(int top, int left, int bottom, int right, int attribute);
  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }

  // Keys.
  std::string poll_key();
  // Blocks until a key arrives (the screen is presented first).
  std::string wait_key();
  void discard_pending_keys() {
    typed_ahead_.clear();
    front_end_->discard_pending_keys();
  }
  // Prompt, "? ", a line from the line editor, then the answer: leading blanks, tabs and
  // line feeds skipped; a quoted answer up to its closing quote, else up to a comma.
  std::string read_line(std::string_view prompt);
  // A line from the line editor exactly as typed.
  std::string read_whole_line();
  // Long work calls this so the picture keeps up (at most about 60 times a second).
  void present_if_due() { front_end_->present_if_due(screen_); }
  // True when the picture would be presented now.
  bool present_due() const { return front_end_->present_due(); }

  // Sound.
  void beep() { sound_.beep(); }
  // Frequency 37 Hz and above, else error 5; duration in clock ticks (18.2 a second).
  void tone(double frequency, double ticks);
  void play(std::string_view music) { sound_.play(music); }
  Sound& sound() { return sound_; }
  void pause(double seconds);

  // Printer.
  void printer_text(std::string_view text);
  void printer_end_line();
  void printer_tab(int column);
  // Ends the printed run: its bytes go out as one job.
  void printer_end_run();
  // After a printer failure: sends again what the failed step kept; 0 or the error number
  // (failure_reason() says why). While a printer step waits on a server or another run's lock,
  // ESC or "/" gives up the rest of the run, and a stop request ends the program as at a key
  // wait; other keys typed meanwhile are kept for the next key wait.
  int printer_resend();
  // After a printer failure: gives up the rest of this printed run.
  void printer_give_up() { printer_.give_up(); }
  // True when something of the current or the last printed run was given up.
  bool printer_run_lost() const { return printer_.run_lost(); }
  // Sends the pages so far before a wait.
  void printer_flush();
  // Where the last printed run went.
  PrintedTo printer_printed_to() const { return printer_.printed_to(); }

  // Files ("I" read, "O" create or replace).
  void open_file(std::string_view name, char mode, int number);
  // As open_file, for a path of this system (a file named on the command line, a key manifest
  // beside a PDF).
  void open_system_file(const std::filesystem::path& path, char mode, int number);
  // The whole bytes of an input file, which is closed; a failed read is reported as an error.
  FileBytes take_file_text(int number);
  void write_file_text(int number, std::string_view text);
  // UTF-8 bytes as they stand, whatever --exam-encoding says.
  void write_file_bytes(int number, std::string_view bytes);
  void write_file_end_line(int number);
  void write_file_tab(int number, int column);
  void close_file(int number);
  void close_all_files();
  const DriveMap& drives() const { return drives_; }
  // True when exam files are written as UTF-8 (--exam-encoding utf8).
  bool exam_files_utf8() const { return exam_files_utf8_; }

  // The results log: one row per finished quiz or test, header first when the log is new.
  bool results_log_wanted() const { return results_store_ != nullptr; }
  // False when the row could not be written.
  bool append_results_row(std::string_view header, std::string_view row);

  // Random numbers and time.
  std::uint64_t seed() const { return seed_; }
  double rnd() { return random_.next(); }
  int pick(int n) { return random_.pick(n); }
  Clock& clock() { return clock_; }
  FrontEnd& front_end() { return *front_end_; }

  // The run is over: sound files are completed and a printed run still open is dropped.
  void finish();

 private:
  std::string edit_line();
  // The printer's wait check: true ends the wait. Called from inside library callbacks, so it
  // throws nothing; printer_outcome() acts on what it saw once the step has returned.
  bool printer_wait_ends() noexcept;
  // Acts on a printer step's result: a stop seen during its waits is thrown now, a give-up
  // gives up the run (and the step counts as done); else returns err.
  int printer_outcome(int err);
  void report_file_error(int err);

  FrontEnd* front_end_;
  WrittenList* written_;
  Screen screen_;
  Clock clock_;
  Sound sound_;
  Printer printer_;
  DriveMap drives_;
  FileTable files_;
  Random random_;
  std::uint64_t seed_;
  std::unique_ptr<ResultsStore> results_store_;
  ErrorReporter* reporter_ = nullptr;
  bool exam_files_utf8_ = false;
  bool finished_ = false;
  std::string failure_reason_;
  std::deque<std::string> typed_ahead_;  // keys typed while the printer waited
  enum class WaitEnd { kNone, kGiveUp, kStop };
  WaitEnd wait_end_ = WaitEnd::kNone;
  int stop_status_ = 0;  // the ProgramExit status of a stop seen during a printer wait
  std::string* sound_failure_ = nullptr;
};

}  // namespace zf
