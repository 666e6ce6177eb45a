#pragma once
// A front end presents the virtual screen and delivers keys. The curses front end talks to a
// real terminal; the headless one reads a key script and prints screens.
#include <stdexcept>
#include <string>

#include "console/screen.hpp"

namespace zf {

// Thrown from a key wait to end the run: the keys of a script ran out (status 2), or a
// signal asked the program to stop. main() catches it after the terminal is given back.
struct ProgramExit {
  int status;
};

class FrontEnd {
 public:
  virtual ~FrontEnd() = default;
  // Brings the picture up to date (only changed cells are sent). Called before every wait
  // and, during long work, as often as the front end likes.
  virtual void present(const Screen& screen) = 0;
  // Blocks until a key arrives and returns its key value. Never returns empty.
  virtual std::string wait_key(const Screen& screen) = 0;
  // The next key if one is pending, else empty; never blocks.
  virtual std::string poll_key(const Screen& screen) = 0;
  // While the program waits on the world outside (a print server): a key typed meanwhile, or
  // empty; never blocks, and throws ProgramExit when a signal asked the program to stop. A
  // script's keys are read only when the program asks for one, so by default there is none.
  virtual std::string key_during_wait(const Screen& screen) {
    (void)screen;
    return {};
  }
  // Forgets keys typed ahead (a headless script has none typed ahead).
  virtual void discard_pending_keys() = 0;
  // The terminal bell, for a beep when no sound device could be opened.
  virtual void bell() = 0;
  // Long work may call this freely; the front end presents at most about 60 times a second.
  virtual void present_if_due(const Screen& screen) { (void)screen; }
  // True when present_if_due would present now: long work may skip drawing what no one sees.
  virtual bool present_due() const { return false; }
  // The run is over: the headless front end prints the last screen here.
  virtual void finish(const Screen& screen) { (void)screen; }
  // The program entered a mode ("menu", "name", "test", ...): a classroom's teacher sees it.
  virtual void mode_changed(const std::string& mode) { (void)mode; }
  // True when pauses and sound must take no real time.
  virtual bool virtual_time() const { return false; }
};

}  // namespace zf
