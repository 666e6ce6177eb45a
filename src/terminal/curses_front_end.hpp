#pragma once
// The terminal front end (ncursesw). It needs a terminal; it gives the terminal back on every
// way out, signals included. Library output is kept off the picture by the QuietStderr the
// program holds meanwhile; a crash lets standard error through again.
#include <memory>
#include <string>

#include "console/front_end.hpp"
#include "system/quiet_stderr.hpp"

namespace zf {

class CursesFrontEnd : public FrontEnd {
 public:
  // True when the terminal shows no colours (or NO_COLOR is set, or mono was asked for).
  virtual bool monochrome() const = 0;
  // Gives the terminal back (idempotent); the destructor does it too.
  virtual void restore() = 0;
};

// Opens the terminal; nullptr and a one-line message when there is none.
std::unique_ptr<CursesFrontEnd> make_curses_front_end(bool force_mono, const QuietStderr& quiet,
                                                      std::string& error);

}  // namespace zf
