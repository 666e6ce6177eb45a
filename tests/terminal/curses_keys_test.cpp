// Key values of what curses reads from the terminal.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "terminal/curses_calls.hpp"
#include "terminal/curses_keys.hpp"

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

// A curses screen of a given terminal type whose keyboard is a pipe the test writes to.
class PipeTerminal {
 public:
  explicit PipeTerminal(const char* term) {
    std::string error;
    calls_ = load_curses_calls(error);
    if (!calls_) return;
    const CursesCalls& c = *calls_;
    int fds[2];
    if (pipe(fds) != 0) return;
    in_ = fdopen(fds[0], "r");
    writer_ = fds[1];
    out_ = std::fopen("/dev/null", "w");
    if (in_ == nullptr || out_ == nullptr) return;
    screen_ = c.newterm(term, out_, in_);
    if (screen_ == nullptr) return;
    c.set_term(screen_);
    c.nonl();
    c.keypad(c.screen(), TRUE);
    c.nodelay(c.screen(), TRUE);
    c.set_escdelay(kWaitMs);
    define_alternate_key_sequences(c);
  }
  ~PipeTerminal() {
    if (screen_ != nullptr) {
      calls_->endwin();
      calls_->delscreen(screen_);
    }
    if (writer_ >= 0) close(writer_);
    if (in_ != nullptr) std::fclose(in_);
    if (out_ != nullptr) std::fclose(out_);
  }
  PipeTerminal(const PipeTerminal&) = delete;
  PipeTerminal& operator=(const PipeTerminal&) = delete;

  bool open() const { return screen_ != nullptr; }

  // The key values the bytes give, in order, until nothing more is pending.
  std::vector<std::string> keys_of(const std::string& bytes) {
    if (write(writer_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) return {};
    std::vector<std::string> keys;
    for (;;) {
      const CursesInput input = read_curses_input(*calls_, kWaitMs);
      if (input.kind == CursesInput::Kind::kNothing) break;
      keys.push_back(input.key);
    }
    return keys;
  }

  static constexpr int kWaitMs = 25;

 private:
  std::optional<CursesCalls> calls_;
  FILE* in_ = nullptr;
  FILE* out_ = nullptr;
  int writer_ = -1;
  SCREEN* screen_ = nullptr;
};

const char* const kTerminalTypes[] = {"xterm",           "xterm-256color",       "screen",
                                      "screen-256color", "tmux-256color",        "linux",
                                      "vt220",           "rxvt-unicode-256color"};

TEST(CursesKeys, EveryCommonSequenceIsTheSameKeyUnderEveryTerminalType) {
  const std::string home = extended_key(kScanHome), end = extended_key(kScanEnd);
  const std::pair<const char*, std::string> sequences[] = {
      {"\033[1~", home},
      {"\033[7~", home},
      {"\033[H", home},
      {"\033OH", home},
      {"\033[4~", end},
      {"\033[8~", end},
      {"\033[F", end},
      {"\033OF", end},
      {"\033[A", extended_key(kScanUp)},
      {"\033OA", extended_key(kScanUp)},
      {"\033[B", extended_key(kScanDown)},
      {"\033OB", extended_key(kScanDown)},
      {"\033[C", extended_key(kScanRight)},
      {"\033OC", extended_key(kScanRight)},
      {"\033[D", extended_key(kScanLeft)},
      {"\033OD", extended_key(kScanLeft)},
      {"\033[2~", extended_key(kScanIns)},
      {"\033[3~", extended_key(kScanDel)},
      {"\033[5~", extended_key(kScanPgUp)},
      {"\033[6~", extended_key(kScanPgDn)},
      {"\033OP", extended_key(kScanF1)},
      {"\033[11~", extended_key(kScanF1)},
      {"\033[[A", extended_key(kScanF1)},
      {"\033OQ", extended_key(kScanF1 + 1)},
      {"\033[12~", extended_key(kScanF1 + 1)},
      {"\033[[B", extended_key(kScanF1 + 1)},
      {"\033OR", extended_key(kScanF1 + 2)},
      {"\033[13~", extended_key(kScanF1 + 2)},
      {"\033[[C", extended_key(kScanF1 + 2)},
      {"\033OS", extended_key(kScanF1 + 3)},
      {"\033[14~", extended_key(kScanF1 + 3)},
      {"\033[[D", extended_key(kScanF1 + 3)},
      {"\033[15~", extended_key(kScanF1 + 4)},
      {"\033[[E", extended_key(kScanF1 + 4)},
      {"\033[17~", extended_key(kScanF1 + 5)},
      {"\033[18~", extended_key(kScanF1 + 6)},
      {"\033[19~", extended_key(kScanF1 + 7)},
      {"\033[20~", extended_key(kScanF1 + 8)},
      {"\033[21~", extended_key(kScanF10)},
      {"\033[23~", extended_key(kScanF11)},
      {"\033[24~", extended_key(kScanF12)},
  };
  int types_tried = 0;
  for (const char* term : kTerminalTypes) {
    PipeTerminal terminal(term);
    if (!terminal.open()) continue;  // not in this machine's terminfo
    ++types_tried;
    for (const auto& [bytes, key] : sequences) {
      // The letter after it shows the whole sequence was taken, none of it left over.
      const std::vector<std::string> want = {key, "x"};
      EXPECT_EQ(terminal.keys_of(std::string(bytes) + "x"), want) << term << " " << bytes + 1;
    }
  }
  EXPECT_GT(types_tried, 0);
}

TEST(CursesKeys, UnknownAndBrokenSequencesAreDroppedWhole) {
  const std::string esc = plain_key(kKeyEscape);
  const std::pair<std::string, std::vector<std::string>> cases[] = {
      {"\033", {esc}},                        // a lone ESC stays ESC
      {"\033x", {esc, "x"}},                  // ESC and a letter typed at once
      {"\033[1;5Ax", {"x"}},                  // Ctrl+Up
      {"\033[1;2Px", {"x"}},                  // Shift+F1
      {"\033[99~x", {"x"}},                   // no such key
      {"\033[?1;2cx", {"x"}},                 // a terminal's answer to a query
      {"\033Ozx", {"x"}},                     // an SS3 key nobody uses
      {"\033[[Zx", {"x"}},                    // beyond the linux console's F5
      {"\033[12\r", {plain_key(kKeyEnter)}},  // cut short by ENTER, which still counts
      {"\033[", {}},                          // cut short by nothing
      {"\033\033[A", {esc, extended_key(kScanUp)}},
      {"\033[" + std::string(20, '1') + "~x", {"x"}},  // a long parameter
  };
  PipeTerminal terminal("xterm-256color");
  ASSERT_TRUE(terminal.open());
  for (const auto& [bytes, keys] : cases) {
    std::string shown = bytes;
    for (char& c : shown) c = c == '\033' ? '^' : c;
    EXPECT_EQ(terminal.keys_of(bytes), keys) << shown;
  }
}

}  // namespace
}  // namespace zf
