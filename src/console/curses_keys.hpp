#pragma once
// Key values of what curses reads: a function key code (KEY_UP, KEY_F(10), ...) becomes
// character 0 and the PC scan code; a typed character becomes its CP437 character.
#include <cstdint>
#include <string>

namespace zf {

// Empty when the key has no key value (a character CP437 lacks, an unknown function key).
std::string key_value_of_function_key(int code);
std::string key_value_of_character(std::uint32_t code);

}  // namespace zf
