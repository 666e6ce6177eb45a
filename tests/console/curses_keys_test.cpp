// Key values of what curses reads from the terminal.
#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <string>

#include "console/curses_keys.hpp"
#include "console/keys.hpp"

namespace zf {
namespace {

TEST(CursesKeys, FunctionKeysBecomeScanCodes) {
  const std::pair<int, std::string> cases[] = {
      {KEY_HOME, extended_key(71)},
      {KEY_UP, extended_key(72)},
      {KEY_PPAGE, extended_key(73)},
      {KEY_LEFT, extended_key(75)},
      {KEY_RIGHT, extended_key(77)},
      {KEY_END, extended_key(79)},
      {KEY_DOWN, extended_key(80)},
      {KEY_NPAGE, extended_key(81)},
      {KEY_IC, extended_key(82)},
      {KEY_DC, extended_key(83)},
      {KEY_F(1), extended_key(59)},
      {KEY_F(10), extended_key(68)},
      {KEY_F(11), extended_key(133)},
      {KEY_F(12), extended_key(134)},
      // keypad keys and the names some terminals give Home and End
      {KEY_A1, extended_key(71)},
      {KEY_A3, extended_key(73)},
      {KEY_C1, extended_key(79)},
      {KEY_C3, extended_key(81)},
      {KEY_FIND, extended_key(71)},
      {KEY_SELECT, extended_key(79)},
      {KEY_BTAB, extended_key(15)},
      {KEY_ENTER, "\r"},
      {KEY_BACKSPACE, "\b"},
      {KEY_F(13), ""},
      {KEY_MOUSE, ""},
      {KEY_B2, ""}};
  for (const auto& [code, key] : cases) EXPECT_EQ(key_value_of_function_key(code), key) << code;
  for (int f = 1; f <= 10; ++f) {
    EXPECT_EQ(key_value_of_function_key(KEY_F(f)), extended_key(58 + f)) << f;
  }
}

TEST(CursesKeys, CharactersBecomeCp437) {
  const std::pair<std::uint32_t, std::string> cases[] = {
      {13, "\r"},            // ENTER
      {10, "\n"},            // Ctrl+J stays apart from ENTER
      {27, "\x1b"},          // ESC
      {9, "\t"},             // TAB
      {8, "\b"},             // Ctrl+H
      {127, "\b"},           // the backspace key of most terminals
      {0, extended_key(3)},  // Ctrl+@, as a PC keyboard gives it
      {'a', "a"},
      {'~', "~"},
      {0x00E9, "\x82"},  // é
      {0x00C9, "\x90"},  // É
      {0x00F1, "\xa4"},  // ñ
      {0x00DF, "\xe1"},  // ß
      {0x20AC, ""},      // € is not in CP437
      {0x4E2D, ""},
  };
  for (const auto& [code, key] : cases) EXPECT_EQ(key_value_of_character(code), key) << code;
}

}  // namespace
}  // namespace zf
