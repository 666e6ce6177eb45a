#include "system/terminal_signals.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "system/write_fully.hpp"

namespace zf {

namespace {

constexpr std::array<int, 4> kStopSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kAlternateStackSize = 64 * 1024;

// A signal handler can reach nothing but process-wide state, so this one record is it:
// flags the handlers set, and the rescue data written before the crash handlers go in.
struct SignalState {
  std::atomic<bool> taken{false};
  std::atomic<int> stop{0};
  std::atomic<bool> resize{false};
  std::atomic<bool> suspend{false};
  std::atomic<bool> continued{false};
  std::atomic<bool> rescue_armed{false};
  int pipe_read = -1;
  int pipe_write = -1;
  int tty_fd = -1;
  termios shell_modes{};
  std::array<char, 512> reset_bytes{};
  std::size_t reset_length = 0;
  int real_stderr = -1;
  int held_stderr = -1;
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> ours{};
  bool own_alternate_stack = false;
};

constinit SignalState signal_state;

void wake() {
  const char byte = 0;
  [[maybe_unused]] const ssize_t n = write(signal_state.pipe_write, &byte, 1);
}

void write_all(int fd, const char* data, std::size_t length) {
  std::size_t taken = 0;
  write_fully(fd, {data, length}, taken);
}

// Async-signal-safe: gives the terminal its modes back and lets standard error through,
// with what it held meanwhile.
void rescue_terminal() {
  SignalState& s = signal_state;
  if (!s.rescue_armed.exchange(false)) return;
  write_all(s.tty_fd, s.reset_bytes.data(), s.reset_length);
  tcsetattr(s.tty_fd, TCSANOW, &s.shell_modes);
  if (s.real_stderr < 0) return;
  dup2(s.real_stderr, STDERR_FILENO);
  if (s.held_stderr < 0 || lseek(s.held_stderr, 0, SEEK_SET) < 0) return;
  char buffer[512];
  for (;;) {
    const ssize_t n = read(s.held_stderr, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    write_all(STDERR_FILENO, buffer, static_cast<std::size_t>(n));
  }
}

void pass_on(int signal) {
  sigaction(signal, &signal_state.previous[signal], nullptr);
  signal_state.ours[signal] = false;
  raise(signal);  // blocked while this handler runs, so it arrives as the handler returns
}

void on_stop(int signal) {
  const int saved_errno = errno;
  int expected = 0;
  if (!signal_state.stop.compare_exchange_strong(expected, signal)) {
    // Asked again before the first request was acted on: the program is not reaching a key
    // wait, so the terminal is given back here and the signal ends the process.
    rescue_terminal();
    pass_on(signal);
  }
  wake();
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  signal_state.resize = true;
  wake();
  errno = saved_errno;
}

void on_suspend(int) {
  const int saved_errno = errno;
  signal_state.suspend = true;
  wake();
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  signal_state.continued = true;
  wake();
  errno = saved_errno;
}

void on_crash(int signal, siginfo_t* info, void*) {
  rescue_terminal();
  if (info != nullptr && info->si_code > 0 && signal != SIGABRT) {
    // A fault raised by the processor comes back when the instruction runs again, now to
    // the previous handler, which then sees the real fault (sanitizers report it).
    sigaction(signal, &signal_state.previous[signal], nullptr);
    signal_state.ours[signal] = false;
    return;
  }
  pass_on(signal);
}

// Takes the signal unless it is ignored (nohup, a background job): that choice stands.
void take(int signal, void (*handler)(int)) {
  SignalState& s = signal_state;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  action.sa_handler = handler;
  if (sigaction(signal, nullptr, &s.previous[signal]) != 0) return;
  if (s.previous[signal].sa_handler == SIG_IGN) return;
  if (sigaction(signal, &action, nullptr) == 0) s.ours[signal] = true;
}

void take_crash(int signal) {
  SignalState& s = signal_state;
  struct sigaction action {};
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  action.sa_sigaction = on_crash;
  if (sigaction(signal, nullptr, &s.previous[signal]) != 0) return;
  if (s.previous[signal].sa_handler == SIG_IGN) return;
  if (sigaction(signal, &action, nullptr) == 0) s.ours[signal] = true;
}

void give_back(int signal) {
  if (!signal_state.ours[signal]) return;
  sigaction(signal, &signal_state.previous[signal], nullptr);
  signal_state.ours[signal] = false;
}

}  // namespace

std::unique_ptr<TerminalSignals> TerminalSignals::install(std::string& error) {
  SignalState& s = signal_state;
  if (s.taken.exchange(true)) {
    error = "the terminal is already in use by this program";
    return nullptr;
  }
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) {
    s.taken = false;
    error = std::string("cannot set up signal handling: ") + std::strerror(errno);
    return nullptr;
  }
  s.pipe_read = fds[0];
  s.pipe_write = fds[1];
  s.stop = 0;
  s.resize = false;
  s.suspend = false;
  s.continued = false;
  for (int signal : kStopSignals) take(signal, on_stop);
  take(SIGWINCH, on_resize);
  take(SIGTSTP, on_suspend);
  take(SIGCONT, on_continue);
  return std::unique_ptr<TerminalSignals>(new TerminalSignals());
}

TerminalSignals::~TerminalSignals() {
  disarm_rescue();
  for (int signal : kStopSignals) give_back(signal);
  give_back(SIGWINCH);
  give_back(SIGTSTP);
  give_back(SIGCONT);
  SignalState& s = signal_state;
  close(s.pipe_read);
  close(s.pipe_write);
  s.pipe_read = s.pipe_write = -1;
  s.taken = false;
}

void TerminalSignals::arm_rescue(const TerminalRescue& rescue) {
  SignalState& s = signal_state;
  s.rescue_armed = false;
  s.tty_fd = rescue.tty_fd;
  s.shell_modes = rescue.shell_modes;
  s.reset_length = std::min(rescue.reset_bytes.size(), s.reset_bytes.size());
  std::memcpy(s.reset_bytes.data(), rescue.reset_bytes.data(), s.reset_length);
  s.real_stderr = rescue.real_stderr;
  s.held_stderr = rescue.held_stderr;
  s.rescue_armed = true;

  // A crash from a stack overflow needs a stack of its own to run the rescue on.
  stack_t current{};
  if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
    alternate_stack_.resize(kAlternateStackSize);
    stack_t stack{};
    stack.ss_sp = alternate_stack_.data();
    stack.ss_size = alternate_stack_.size();
    s.own_alternate_stack = sigaltstack(&stack, nullptr) == 0;
  }
  for (int signal : kCrashSignals) take_crash(signal);
}

void TerminalSignals::disarm_rescue() {
  SignalState& s = signal_state;
  s.rescue_armed = false;
  for (int signal : kCrashSignals) give_back(signal);
  if (s.own_alternate_stack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    s.own_alternate_stack = false;
  }
}

int TerminalSignals::wake_fd() const { return signal_state.pipe_read; }

void TerminalSignals::drain() {
  char buffer[64];
  while (read(signal_state.pipe_read, buffer, sizeof buffer) > 0) {
  }
}

int TerminalSignals::stop_signal() const { return signal_state.stop.load(); }

bool TerminalSignals::take_resize() { return signal_state.resize.exchange(false); }

bool TerminalSignals::take_suspend() { return signal_state.suspend.exchange(false); }

bool TerminalSignals::take_continued() { return signal_state.continued.exchange(false); }

void TerminalSignals::suspend_process() {
  struct sigaction standard {};
  sigemptyset(&standard.sa_mask);
  standard.sa_handler = SIG_DFL;
  struct sigaction ours {};
  sigaction(SIGTSTP, &standard, &ours);
  sigset_t only_stop;
  sigemptyset(&only_stop);
  sigaddset(&only_stop, SIGTSTP);
  sigset_t before;
  sigprocmask(SIG_UNBLOCK, &only_stop, &before);
  raise(SIGTSTP);  // stops here until continued
  sigprocmask(SIG_SETMASK, &before, nullptr);
  sigaction(SIGTSTP, &ours, nullptr);
  signal_state.suspend = false;
  signal_state.continued = false;
}

}  // namespace zf
