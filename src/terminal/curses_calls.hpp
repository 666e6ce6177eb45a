#pragma once
// The curses calls the terminal front end makes, looked up in libncursesw (and the terminfo
// library it brings) when a terminal run starts: headless runs and the teacher's tools never
// load them.
#define NCURSES_NOMACROS
#define NCURSES_WIDECHAR 1
#include <curses.h>

#include <optional>
#include <string>

#include "system/shared_library.hpp"

#define ZF_CURSES_CALLS(X) \
  X(newterm)               \
  X(set_term)              \
  X(delscreen)             \
  X(endwin)                \
  X(tigetstr)              \
  X(has_colors)            \
  X(start_color)           \
  X(assume_default_colors) \
  X(init_pair)             \
  X(cbreak)                \
  X(noecho)                \
  X(nonl)                  \
  X(intrflush)             \
  X(keypad)                \
  X(meta)                  \
  X(nodelay)               \
  X(wtimeout)              \
  X(scrollok)              \
  X(set_escdelay)          \
  X(typeahead)             \
  X(curs_set)              \
  X(def_prog_mode)         \
  X(getmaxy)               \
  X(getmaxx)               \
  X(resize_term)           \
  X(werase)                \
  X(clearok)               \
  X(mvwaddnstr)            \
  X(setcchar)              \
  X(mvwadd_wchnstr)        \
  X(wmove)                 \
  X(wnoutrefresh)          \
  X(doupdate)              \
  X(flushinp)              \
  X(beep)                  \
  X(wget_wch)              \
  X(ungetch)               \
  X(unget_wch)             \
  X(key_defined)           \
  X(define_key)

// The library's variables, read through their addresses: set_term changes the windows.
#define ZF_CURSES_VARIABLES(X) \
  X(stdscr)                    \
  X(curscr)                    \
  X(COLORS)                    \
  X(COLOR_PAIRS)

namespace zf {

inline constexpr const char* kCursesLibrary = "libncursesw.so.6";

struct CursesCalls {
  ZF_CURSES_CALLS(ZF_CALL_POINTER)
  ZF_CURSES_VARIABLES(ZF_CALL_POINTER)
  SharedLibrary library;

  WINDOW* screen() const { return *stdscr; }
};

// Every call and variable, from the named library; nullopt, with error saying why, when it
// cannot be loaded or lacks one of them.
std::optional<CursesCalls> load_curses_calls(std::string& error,
                                             const char* soname = kCursesLibrary);

}  // namespace zf
