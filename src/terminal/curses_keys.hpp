#pragma once
// Key values of what curses reads: a function key code (KEY_UP, KEY_F(10), ...) becomes
// character 0 and the PC scan code; a typed character becomes its CP437 character.
#include <cstdint>
#include <string>

namespace zf {

struct CursesCalls;

// Empty when the key has no key value (a character CP437 lacks, an unknown function key).
std::string key_value_of_function_key(int code);
std::string key_value_of_character(std::uint32_t code);

// Teaches the current curses screen every common sequence of the program's keys (Home and End
// as CSI 1~/4~, CSI 7~/8~, CSI H/F and SS3 H/F, arrows as CSI or SS3, F1-F12 in their CSI and
// SS3 forms, ...), whatever its TERM lists: a terminal inside tmux or screen often sends
// sequences of another type than its TERM.
void define_alternate_key_sequences(const CursesCalls& c);

// What one read of the keyboard gave.
struct CursesInput {
  enum class Kind { kNothing, kKey, kResize };
  Kind kind = Kind::kNothing;
  std::string key;  // the key value, for kKey
};

// The next input of stdscr, which must be in nodelay mode, without waiting for a key. A
// function key without a key value and a control sequence curses does not know are dropped
// whole; the rest of such a sequence is waited for at most sequence_wait_ms between bytes.
CursesInput read_curses_input(const CursesCalls& c, int sequence_wait_ms);

}  // namespace zf
