#include "terminal/curses_keys.hpp"

#include <cwchar>
#include <utility>

#include "console/keys.hpp"
#include "terminal/curses_calls.hpp"
#include "text/cp437.hpp"

namespace zf {

namespace {

constexpr int kScanShiftTab = 15;
constexpr int kScanCtrlAt = 3;
// Longer than any control sequence a terminal sends for a key.
constexpr int kLongestSequence = 32;

struct Sequence {
  const char* bytes;
  int code;
};

constexpr Sequence kAlternateSequences[] = {
    {"\033[1~", KEY_HOME},   {"\033[7~", KEY_HOME},   {"\033[H", KEY_HOME},
    {"\033OH", KEY_HOME},    {"\033[4~", KEY_END},    {"\033[8~", KEY_END},
    {"\033[F", KEY_END},     {"\033OF", KEY_END},     {"\033[A", KEY_UP},
    {"\033[B", KEY_DOWN},    {"\033[C", KEY_RIGHT},   {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},      {"\033OB", KEY_DOWN},    {"\033OC", KEY_RIGHT},
    {"\033OD", KEY_LEFT},    {"\033[2~", KEY_IC},     {"\033[3~", KEY_DC},
    {"\033[5~", KEY_PPAGE},  {"\033[6~", KEY_NPAGE},  {"\033[Z", KEY_BTAB},
    {"\033OP", KEY_F(1)},    {"\033OQ", KEY_F(2)},    {"\033OR", KEY_F(3)},
    {"\033OS", KEY_F(4)},    {"\033[11~", KEY_F(1)},  {"\033[12~", KEY_F(2)},
    {"\033[13~", KEY_F(3)},  {"\033[14~", KEY_F(4)},  {"\033[[A", KEY_F(1)},
    {"\033[[B", KEY_F(2)},   {"\033[[C", KEY_F(3)},   {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},   {"\033[15~", KEY_F(5)},  {"\033[17~", KEY_F(6)},
    {"\033[18~", KEY_F(7)},  {"\033[19~", KEY_F(8)},  {"\033[20~", KEY_F(9)},
    {"\033[21~", KEY_F(10)}, {"\033[23~", KEY_F(11)}, {"\033[24~", KEY_F(12)},
};

// One read of curses: OK with a character, KEY_CODE_YES with a function key, or ERR.
struct Read {
  int kind = ERR;
  wint_t code = 0;
  bool is(wint_t c) const { return kind == OK && code == c; }
  bool within(wint_t low, wint_t high) const { return kind == OK && code >= low && code <= high; }
};

Read next_read(const CursesCalls& c) {
  Read r;
  r.kind = c.wget_wch(c.screen(), &r.code);
  return r;
}

void push_back(const CursesCalls& c, const Read& r) {
  if (r.kind == KEY_CODE_YES) c.ungetch(static_cast<int>(r.code));
  if (r.kind == OK) c.unget_wch(static_cast<wchar_t>(r.code));
}

// Reads what follows ESC [ or ESC O up to the final byte: parameter and intermediate bytes
// (0x20-0x3F), then one byte 0x40-0x7E. Anything else ends the sequence and is a key of its
// own. The linux console's F1-F5 are CSI [ A-E: a [ right after CSI is taken as well.
void drop_sequence_rest(const CursesCalls& c, wint_t introducer, int wait_ms) {
  c.wtimeout(c.screen(), wait_ms);
  for (int taken = 0; taken < kLongestSequence; ++taken) {
    const Read r = next_read(c);
    if (r.kind == ERR) break;
    if (r.within(0x20, 0x3F) || (taken == 0 && introducer == '[' && r.is('['))) continue;
    if (!r.within(0x40, 0x7E)) push_back(c, r);
    break;
  }
  c.nodelay(c.screen(), TRUE);
}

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
  if (code >= KEY_F(1) && code <= KEY_F(10)) return extended_key(kScanF1 + code - KEY_F(1));
  return {};
}

std::string key_value_of_character(std::uint32_t code) {
  // Terminals send DEL (127) for the backspace key; ENTER arrives as 13, Ctrl+J as 10.
  if (code == 127) return plain_key(kKeyBackspace);
  if (code == 0) return extended_key(kScanCtrlAt);
  if (code < 128) return plain_key(static_cast<char>(code));
  if (const auto byte = unicode_to_cp437(static_cast<char32_t>(code))) {
    return plain_key(static_cast<char>(*byte));
  }
  return {};
}

void define_alternate_key_sequences(const CursesCalls& c) {
  for (const Sequence& sequence : kAlternateSequences) {
    // key_defined gives the code the sequence has now (0: none, -1: it clashes with a prefix).
    const int now = c.key_defined(sequence.bytes);
    if (now > 0 && key_value_of_function_key(now) == key_value_of_function_key(sequence.code)) {
      continue;
    }
    if (now >= 0) c.define_key(sequence.bytes, sequence.code);
  }
}

CursesInput read_curses_input(const CursesCalls& c, int sequence_wait_ms) {
  for (;;) {
    const Read r = next_read(c);
    if (r.kind == ERR) return {};
    if (r.kind == KEY_CODE_YES) {
      if (r.code == KEY_RESIZE) return {CursesInput::Kind::kResize, {}};
      std::string key = key_value_of_function_key(static_cast<int>(r.code));
      if (!key.empty()) return {CursesInput::Kind::kKey, std::move(key)};
      continue;
    }
    if (r.code == static_cast<wint_t>(kKeyEscape)) {
      // curses hands back an ESC whose bytes after it made no key it knows; those bytes came
      // with it and wait in its queue.
      const Read after = next_read(c);
      if (after.is('[') || after.is('O')) {
        drop_sequence_rest(c, after.code, sequence_wait_ms);
        continue;
      }
      push_back(c, after);
    }
    std::string key = key_value_of_character(static_cast<std::uint32_t>(r.code));
    if (!key.empty()) return {CursesInput::Kind::kKey, std::move(key)};
  }
}

}  // namespace zf
