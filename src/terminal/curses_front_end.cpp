/*
 * Shows a fixed grid of character cells through curses and turns terminal input into key values.
 * The factory checks the terminal, installs signal handling and loads curses, then hands all of it
 * to the front end, which holds it until restore(). Waiting for a key means acting on signals,
 * sending changed cells and reading curses, with a sleep in poll only when no key is there. Stop
 * requests leave as a ProgramExit exception. A copy of the cells last sent decides what is drawn
 * again.
 */
#include "terminal/curses_front_end.hpp"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "system/terminal_signals.hpp"
#include "terminal/curses_calls.hpp"
#include "terminal/curses_keys.hpp"
#include "terminal/curses_palette.hpp"
#include "text/cp437.hpp"

namespace zf {

namespace {

using SteadyClock = std::chrono::steady_clock;

// How long an ESC waits for the rest of a key sequence, which a terminal sends in one burst;
// short, so a lone ESC acts at once.
constexpr int kEscapeDelayMs = 25;
constexpr auto kPresentInterval = std::chrono::microseconds(16'667);

// A terminfo string as raw bytes: the "$<5>" padding delays only mean something to tputs.
std::string without_padding(const char* capability) {
  // A padding mark is skipped by moving p to its '>', which the loop's ++p then passes: ESC [m$<5>
  // comes out as ESC [m. A "$<" with no '>' after it is copied as it stands.
  std::string out;
  for (const char* p = capability; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* close = std::strchr(p, '>');
      if (close != nullptr) {
        p = close;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

bool has_capability(const CursesCalls& c, const char* name) {
  // tigetstr has two failure values: null for a capability the terminal lacks, (char*)-1 for a
  // name that is no string capability. Neither may be read as a string.
  const char* value = c.tigetstr(name);
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

std::string capability_bytes(const CursesCalls& c, const char* name) {
  return has_capability(c, name) ? without_padding(c.tigetstr(name)) : std::string();
}

// The bytes that give the terminal back without curses, for a crash.
std::string reset_bytes(const CursesCalls& c) {
  // Collected while curses is up, since a signal handler cannot call tigetstr. A capability the
  // terminal lacks adds nothing; without a second screen to leave, a new line moves the shell's
  // prompt off the cursor's line.
  std::string bytes =
      capability_bytes(c, "sgr0") + capability_bytes(c, "cnorm") + capability_bytes(c, "rmkx");
  if (has_capability(c, "rmcup")) {
    bytes += capability_bytes(c, "rmcup");
  } else {
    bytes += "\r\n";
  }
  return bytes;
}

bool no_color_asked() {
  const char* value = std::getenv("NO_COLOR");
  return value != nullptr && *value != '\0';
}

// Two flags guard the curses calls: active_ falls once restore() has begun, gone_ rises once a key
// wait finds the terminal hung up. present() and bell() then do nothing, but the key readers use
// signals_ first, so they must not be called after restore().
class TerminalFrontEnd final : public CursesFrontEnd {
 public:
  TerminalFrontEnd(CursesCalls calls, std::unique_ptr<TerminalSignals> signals, SCREEN* terminal,
                   bool utf8, ColourDepth depth, const termios& shell_modes,
                   const QuietStderr& quiet);
  ~TerminalFrontEnd() override { restore(); }
  TerminalFrontEnd(const TerminalFrontEnd&) = delete;
  TerminalFrontEnd& operator=(const TerminalFrontEnd&) = delete;

  void present(const Screen& screen) override;
  std::string wait_key(const Screen& screen) override;
  std::string poll_key(const Screen& screen) override;
  std::string key_during_wait(const Screen& screen) override { return poll_key(screen); }
  void discard_pending_keys() override;
  void bell() override;
  void present_if_due(const Screen& screen) override;
  bool present_due() const override {
    return active_ && !gone_ && SteadyClock::now() - last_present_ >= kPresentInterval;
  }
  bool monochrome() const override { return depth_ == ColourDepth::kMonochrome; }
  void restore() override;

 private:
  void check_stop() const;
  void handle_signals();
  void suspend();
  void resized();
  void show_notice();
  void draw(const Screen& screen);
  void put_cell(int row, int column, const Cell& cell);
  // Next key from curses without waiting: a key value, or empty when none is there.
  std::string read_key();
  void wait_for_input();
  [[noreturn]] void terminal_gone();
  bool terminal_hung_up() const;

  CursesCalls c_;
  std::unique_ptr<TerminalSignals> signals_;
  SCREEN* terminal_;
  ColourDepth depth_;
  termios shell_modes_;
  std::array<wchar_t, 256> glyphs_{};
  std::array<Cell, kRows * kColumns> shown_{};
  bool shown_valid_ = false;
  std::uint64_t shown_version_ = 0;
  int shown_row_ = 0;
  int shown_column_ = 0;
  bool too_small_ = false;
  bool active_ = true;
  bool gone_ = false;
  SteadyClock::time_point last_present_{};
};

TerminalFrontEnd::TerminalFrontEnd(CursesCalls calls, std::unique_ptr<TerminalSignals> signals,
                                   SCREEN* terminal, bool utf8, ColourDepth depth,
                                   const termios& shell_modes, const QuietStderr& quiet)
    : c_(std::move(calls)),
      signals_(std::move(signals)),
      terminal_(terminal),
      depth_(depth),
      shell_modes_(shell_modes) {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<std::uint8_t>(b);
    glyphs_[b] = utf8 ? static_cast<wchar_t>(cp437_to_unicode(byte))
                      : static_cast<wchar_t>(cp437_ascii_stand_in(byte));
  }
  if (depth_ != ColourDepth::kMonochrome) {
    c_.assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int pair = 1; pair < pair_count(depth_); ++pair) {
      const PairColours colours = pair_colours(pair, depth_);
      c_.init_pair(static_cast<short>(pair), static_cast<short>(curses_colour(colours.foreground)),
                   static_cast<short>(curses_colour(colours.background)));
    }
  }
  c_.cbreak();  // keeps Ctrl+C a signal; ENTER still arrives as 13 (no CR to LF on input)
  c_.noecho();
  c_.nonl();
  c_.intrflush(c_.screen(), FALSE);
  c_.keypad(c_.screen(), TRUE);
  c_.meta(c_.screen(), TRUE);
  // With nodelay a read returns ERR at once when there is no key; the sleeping is left to
  // wait_for_input, which watches for signals as well.
  c_.nodelay(c_.screen(), TRUE);
  c_.scrollok(c_.screen(), FALSE);
  c_.set_escdelay(kEscapeDelayMs);
  define_alternate_key_sequences(c_);
  // -1 stops curses from looking for typed input during an update, which could otherwise put off
  // part of the picture.
  c_.typeahead(-1);
  c_.curs_set(1);
  // Ctrl+S and Ctrl+Q are keys here, not flow control.
  termios modes{};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
    modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
    tcsetattr(STDOUT_FILENO, TCSANOW, &modes);
    // Saves the modes just changed as the ones curses sets again after an endwin; without it
    // Ctrl+S would be flow control again after a suspend.
    c_.def_prog_mode();
  }

  TerminalRescue rescue;
  rescue.tty_fd = STDOUT_FILENO;
  rescue.shell_modes = shell_modes_;
  rescue.reset_bytes = reset_bytes(c_);
  rescue.real_stderr = quiet.real_fd();
  rescue.held_stderr = quiet.kept_fd();
  signals_->arm_rescue(rescue);
  resized();
}

void TerminalFrontEnd::restore() {
  if (!active_) return;
  active_ = false;
  signals_->disarm_rescue();
  // endwin writes to the terminal, so it is left out for one that has hung up; delscreen still
  // frees the curses screen.
  if (!gone_ && !terminal_hung_up()) {
    c_.endwin();
  }
  c_.delscreen(terminal_);
  terminal_ = nullptr;
  signals_.reset();
}

void TerminalFrontEnd::check_stop() const {
  // Exit status as a shell reports a death by signal: SIGTERM, 15, gives 143.
  if (const int signal = signals_->stop_signal()) throw ProgramExit{128 + signal};
}

void TerminalFrontEnd::handle_signals() {
  if (signals_->take_suspend()) suspend();
  if (signals_->take_continued()) {
    // Stopped and continued from outside: leaving and re-entering curses sets the modes,
    // the keypad and the second screen again, whatever the shell did meanwhile.
    c_.endwin();
    resized();
  }
  if (signals_->take_resize()) resized();
}

void TerminalFrontEnd::suspend() {
  c_.endwin();
  signals_->suspend_process();
  resized();  // the window may have changed meanwhile; curses resumes on the next update
}

void TerminalFrontEnd::resized() {
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0 &&
      (size.ws_row != c_.getmaxy(c_.screen()) || size.ws_col != c_.getmaxx(c_.screen()))) {
    c_.resize_term(size.ws_row, size.ws_col);
  }
  too_small_ = c_.getmaxy(c_.screen()) < kRows || c_.getmaxx(c_.screen()) < kColumns;
  c_.werase(c_.screen());
  // Clearing curscr makes the next update repaint the whole window, since a resize or another
  // program may have left anything on it; shown_valid_ does the same for draw's own copy.
  c_.clearok(*c_.curscr, TRUE);
  shown_valid_ = false;
  if (too_small_) show_notice();
}

void TerminalFrontEnd::show_notice() {
  const int width = c_.getmaxx(c_.screen());
  const std::string lines[] = {"Please make this window larger.",
                               "ZANDERFELL needs 80 x 25; it has " + std::to_string(width) + " x " +
                                   std::to_string(c_.getmaxy(c_.screen())) + "."};
  int row = 0;
  for (const std::string& line : lines) {
    if (row >= c_.getmaxy(c_.screen())) break;
    c_.mvwaddnstr(c_.screen(), row++, 0, line.c_str(), width);
  }
  c_.wmove(c_.screen(), 0, 0);
  c_.wnoutrefresh(c_.screen());
  c_.doupdate();
}

void TerminalFrontEnd::put_cell(int row, int column, const Cell& cell) {
  const CellLook look = look_of(cell.attr, depth_);
  attr_t attributes = A_NORMAL;
  if (look.bold) attributes |= A_BOLD;
  if (look.blink) attributes |= A_BLINK;
  if (look.reverse) attributes |= A_REVERSE;
  if (look.underline) attributes |= A_UNDERLINE;
  // Hidden text becomes a space but keeps its colour pair, so the background still shows. setcchar
  // needs the closing null.
  const wchar_t text[2] = {look.hidden ? L' ' : glyphs_[cell.ch], L'\0'};
  cchar_t shown{};
  c_.setcchar(&shown, text, attributes, static_cast<short>(look.pair), nullptr);
  // Writes without moving the curses cursor, so the bottom-right cell cannot scroll.
  c_.mvwadd_wchnstr(c_.screen(), row - 1, column - 1, &shown, 1);
}

void TerminalFrontEnd::draw(const Screen& screen) {
  if (too_small_) return;
  const int row = screen.cursor_row();
  const int column = screen.cursor_column();
  if (shown_valid_ && screen.version() == shown_version_ && row == shown_row_ &&
      column == shown_column_) {
    return;
  }
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      const Cell& cell = screen.cell(r, c);
      Cell& shown = shown_[(r - 1) * kColumns + (c - 1)];
      if (shown_valid_ && cell == shown) continue;
      put_cell(r, c, cell);
      shown = cell;
    }
  }
  c_.wmove(c_.screen(), row - 1, column - 1);
  c_.wnoutrefresh(c_.screen());
  c_.doupdate();
  shown_valid_ = true;
  shown_version_ = screen.version();
  shown_row_ = row;
  shown_column_ = column;
  // Reached only when an update was sent, so an unchanged screen does not start a new interval.
  last_present_ = SteadyClock::now();
}

void TerminalFrontEnd::present(const Screen& screen) {
  if (!active_ || gone_) return;
  handle_signals();
  draw(screen);
}

void TerminalFrontEnd::present_if_due(const Screen& screen) {
  if (!active_ || gone_) return;
  check_stop();  // long work (a load, 26 forms) ends here on a stop request, not at its end
  if (SteadyClock::now() - last_present_ < kPresentInterval) return;
  present(screen);
}

std::string TerminalFrontEnd::read_key() {
  for (;;) {
    CursesInput input = read_curses_input(c_, kEscapeDelayMs);
    if (input.kind != CursesInput::Kind::kResize) return std::move(input.key);
    resized();
  }
}

bool TerminalFrontEnd::terminal_hung_up() const {
  pollfd output{STDOUT_FILENO, POLLOUT, 0};
  return poll(&output, 1, 0) == 1 && (output.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

void TerminalFrontEnd::terminal_gone() {
  // Set before the throw, so that restore(), run later by the destructor, does not call endwin.
  // The status is 128 + 1 = 129.
  gone_ = true;
  throw ProgramExit{128 + SIGHUP};
}

// Sleeps in the kernel until a key or a signal arrives.
void TerminalFrontEnd::wait_for_input() {
  // A signal that arrives after the flags were checked but before poll has left the pipe readable,
  // so it cannot be slept through.
  std::array<pollfd, 2> fds = {pollfd{STDIN_FILENO, POLLIN, 0},
                               pollfd{signals_->wake_fd(), POLLIN, 0}};
  // A failed poll, such as one a signal interrupts, just returns; wait_key goes round and looks at
  // the flags.
  if (poll(fds.data(), fds.size(), -1) < 0) return;
  if (fds[1].revents != 0) signals_->drain();
  if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) terminal_gone();
  if ((fds[0].revents & POLLIN) != 0) {
    // Readable with no bytes waiting is end of input. Without this check poll would return at once
    // each time and wait_key would spin.
    int waiting = 0;
    if (ioctl(STDIN_FILENO, FIONREAD, &waiting) == 0 && waiting == 0) terminal_gone();
  }
}

std::string TerminalFrontEnd::wait_key(const Screen& screen) {
  for (;;) {
    check_stop();
    if (gone_) terminal_gone();
    present(screen);
    // Curses is asked before sleeping because it may already hold keys in its own queue, which
    // poll on the descriptor does not show.
    std::string key = read_key();
    if (key.empty()) {
      wait_for_input();
    } else if (!too_small_) {
      return key;
    }
    // A key typed while the picture is hidden is dropped: it would act on a screen nobody
    // sees.
  }
}

std::string TerminalFrontEnd::poll_key(const Screen& screen) {
  check_stop();
  if (gone_) terminal_gone();
  present_if_due(screen);
  return read_key();
}

void TerminalFrontEnd::discard_pending_keys() {
  if (active_ && !gone_) c_.flushinp();
}

void TerminalFrontEnd::bell() {
  if (active_ && !gone_) c_.beep();
}

}  // namespace

// Installs the signal handlers before newterm, as ncurses adds its own only where the default
// action is still in place. An early return drops the signals object through its unique_ptr.
std::unique_ptr<CursesFrontEnd> make_curses_front_end(bool force_mono, const QuietStderr& quiet,
                                                      std::string& error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    error = "needs a terminal; use --headless --keys FILE for scripted runs";
    return nullptr;
  }
  // Must come before newterm: curses takes the character set from the locale in force, and
  // nl_langinfo reads it too.
  std::setlocale(LC_ALL, "");
  // Numbers are formatted the same everywhere; only the character set follows the locale.
  std::setlocale(LC_NUMERIC, "C");
  const bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;

  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') {
    error = "TERM is not set; set it to the terminal's type or use --headless --keys FILE";
    return nullptr;
  }
  const std::string cannot_drive =
      "cannot drive a '" + std::string(term) + "' terminal; try --headless --keys FILE";
  auto signals = TerminalSignals::install(error);
  if (!signals) return nullptr;
  termios shell_modes{};
  // Read before newterm changes anything: these are the modes a crash puts back.
  if (tcgetattr(STDOUT_FILENO, &shell_modes) != 0) {
    error = "needs a terminal; use --headless --keys FILE for scripted runs";
    return nullptr;
  }
  std::optional<CursesCalls> calls = load_curses_calls(error);
  if (!calls) {
    error = "cannot load the terminal library (" + error + "); try --headless --keys FILE";
    return nullptr;
  }
  SCREEN* terminal = calls->newterm(nullptr, stdout, stdin);
  if (terminal == nullptr) {
    error = cannot_drive;
    return nullptr;
  }
  calls->set_term(terminal);
  // Without cursor addressing no cell can be placed. The screen already exists here, so it has to
  // be ended and freed by hand.
  if (!has_capability(*calls, "cup")) {
    calls->endwin();
    calls->delscreen(terminal);
    error = cannot_drive;
    return nullptr;
  }
  ColourDepth depth = ColourDepth::kMonochrome;
  // COLORS and COLOR_PAIRS are set by start_color, so the order of the tests matters. A terminal
  // with 256 colours gets the sixteen-colour look if its pairs suffice; with 16 colours but too
  // few pairs it falls to eight, and failing that to monochrome.
  if (!force_mono && !no_color_asked() && calls->has_colors() && calls->start_color() == OK) {
    if (*calls->COLORS >= 16 && *calls->COLOR_PAIRS >= pair_count(ColourDepth::kSixteen)) {
      depth = ColourDepth::kSixteen;
    } else if (*calls->COLORS >= 8 && *calls->COLOR_PAIRS >= pair_count(ColourDepth::kEight)) {
      depth = ColourDepth::kEight;
    }
  }
  return std::make_unique<TerminalFrontEnd>(std::move(*calls), std::move(signals), terminal, utf8,
                                            depth, shell_modes, quiet);
}

}  // namespace zf
