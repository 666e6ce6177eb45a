// Any bytes on the keyboard, read by curses with the program's key sequences: every read is a
// whole key value, never more keys than bytes, and the reading always comes to an end.
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "console/keys.hpp"
#include "fuzz/fuzz_check.hpp"
#include "terminal/curses_calls.hpp"
#include "terminal/curses_keys.hpp"

namespace {

constexpr std::size_t kMaxInput = 4096;  // well within what a pipe holds
constexpr int kWaitMs = 1;

// One curses screen for the whole run, through the calls the program loads; its keyboard is
// a pipe.
struct PipeKeyboard {
  int reader = -1;
  int writer = -1;
  std::optional<zf::CursesCalls> curses;
  SCREEN* screen = nullptr;

  PipeKeyboard() {
    int fds[2];
    std::setlocale(LC_ALL, "C.UTF-8");  // the program reads keys in the user's, most often UTF-8
    if (pipe(fds) != 0) return;
    reader = fds[0];
    writer = fds[1];
    FILE* in = fdopen(fds[0], "r");
    FILE* out = std::fopen("/dev/null", "w");
    if (in == nullptr || out == nullptr) return;
    std::string error;
    curses = zf::load_curses_calls(error);
    if (!curses) return;
    const zf::CursesCalls& c = *curses;
    screen = c.newterm("xterm-256color", out, in);
    if (screen == nullptr) return;
    c.set_term(screen);
    c.nonl();
    c.keypad(c.screen(), TRUE);
    c.nodelay(c.screen(), TRUE);
    c.set_escdelay(kWaitMs);
    zf::define_alternate_key_sequences(c);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static PipeKeyboard keyboard;
  if (keyboard.screen == nullptr || size > kMaxInput) return 0;
  const zf::CursesCalls& c = *keyboard.curses;
  c.flushinp();
  if (write(keyboard.writer, data, size) != static_cast<ssize_t>(size)) return 0;
  std::size_t count = 0;
  int idle = 0;
  for (;;) {
    const zf::CursesInput input = zf::read_curses_input(c, kWaitMs);
    if (input.kind == zf::CursesInput::Kind::kNothing) {
      // curses may give up on bytes that are no character yet (broken UTF-8) and read on
      // when asked again, as the program does when the keyboard is readable.
      int waiting = 0;
      if (ioctl(keyboard.reader, FIONREAD, &waiting) != 0 || waiting == 0) break;
      FUZZ_CHECK(++idle < 64);
      continue;
    }
    if (input.kind == zf::CursesInput::Kind::kResize) continue;
    const std::string& key = input.key;
    FUZZ_CHECK(key.size() == 1 || zf::is_extended(key));
    FUZZ_CHECK(++count <= size);
  }
  return 0;
}
