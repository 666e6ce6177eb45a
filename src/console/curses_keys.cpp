/*
 * Both functions turn one curses event into a key value, and both return the empty text when there
 * is none, so a caller needs a single test. Function key codes and characters overlap as numbers,
 * so the caller must know which kind it read and pick the matching function.
 */
#include "console/curses_keys.hpp"

#define NCURSES_NOMACROS
#include <curses.h>

#include "console/cp437.hpp"
#include "console/keys.hpp"

namespace zf {

namespace {
constexpr int kScanShiftTab = 15;
constexpr int kScanCtrlAt = 3;
}  // namespace

std::string key_value_of_function_key(int code) {
  switch (code) {
    case KEY_ENTER:
      return plain_key(kKeyEnter);
    case KEY_BACKSPACE:
      return plain_key(kKeyBackspace);
    case KEY_HOME:
    case KEY_A1:
    case KEY_FIND:
      return extended_key(kScanHome);
    case KEY_UP:
      return extended_key(kScanUp);
    case KEY_PPAGE:
    case KEY_A3:
      return extended_key(kScanPgUp);
    case KEY_LEFT:
      return extended_key(kScanLeft);
    case KEY_RIGHT:
      return extended_key(kScanRight);
    case KEY_END:
    case KEY_C1:
    case KEY_SELECT:
      return extended_key(kScanEnd);
    case KEY_DOWN:
      return extended_key(kScanDown);
    case KEY_NPAGE:
    case KEY_C3:
      return extended_key(kScanPgDn);
    case KEY_IC:
      return extended_key(kScanIns);
    case KEY_DC:
      return extended_key(kScanDel);
    case KEY_BTAB:
      return extended_key(kScanShiftTab);
    case KEY_F(11):
      return extended_key(kScanF11);
    case KEY_F(12):
      return extended_key(kScanF12);
    default:
      break;
  }
  // F1 to F10 have consecutive scan codes, so F4 gives 59 + 3 = 62. F11 and F12 lie outside that
  // run and need their own cases.
  if (code >= KEY_F(1) && code <= KEY_F(10)) return extended_key(kScanF1 + code - KEY_F(1));
  return {};
}

std::string key_value_of_character(std::uint32_t code) {
  // Terminals send DEL (127) for the backspace key; ENTER arrives as 13, Ctrl+J as 10.
  if (code == 127) return plain_key(kKeyBackspace);
  // As a plain key this would be a single zero character, which is_extended rejects.
  if (code == 0) return extended_key(kScanCtrlAt);
  if (code < 128) return plain_key(static_cast<char>(code));
  // Typed é (U+00E9) becomes byte 130.
  if (const auto byte = unicode_to_cp437(static_cast<char32_t>(code))) {
    return plain_key(static_cast<char>(*byte));
  }
  return {};
}

}  // namespace zf
