#pragma once
// Signals while curses owns the terminal. Handlers only set flags and wake the key wait
// through a self-pipe; the front end acts on the flags. A crash (or a second stop request
// that the program never got round to) gives the terminal back with async-signal-safe calls
// and re-raises the signal to the handler that was there before.
#include <termios.h>

#include <memory>
#include <string>
#include <vector>

namespace zf {

// What a crash needs to give the terminal back without curses.
struct TerminalRescue {
  int tty_fd = -1;
  termios shell_modes{};
  std::string reset_bytes;  // attributes off, cursor shown, keypad off, screen left
  int real_stderr = -1;     // where standard error goes once the terminal is back
  int held_stderr = -1;     // what was written to standard error meanwhile
};

class TerminalSignals {
 public:
  // Installs the handlers for stop requests (INT, TERM, HUP, QUIT), suspend, continue and
  // resize.
  // Only one can exist at a time; nullptr and a message when that or the pipe fails.
  static std::unique_ptr<TerminalSignals> install(std::string& error);
  ~TerminalSignals();
  TerminalSignals(const TerminalSignals&) = delete;
  TerminalSignals& operator=(const TerminalSignals&) = delete;

  // From now on a crash signal restores the terminal as described, then re-raises.
  void arm_rescue(const TerminalRescue& rescue);
  void disarm_rescue();

  // Readable whenever a handled signal has arrived since the last drain().
  int wake_fd() const;
  void drain();
  // The signal that asked the program to stop, or 0.
  int stop_signal() const;
  bool take_resize();
  bool take_suspend();
  // True once after the process was stopped from outside and continued: the shell may have
  // changed the terminal meanwhile.
  bool take_continued();
  // Stops the process as a Ctrl-Z would; returns once it is continued.
  void suspend_process();

 private:
  TerminalSignals() = default;
  std::vector<char> alternate_stack_;
};

}  // namespace zf
