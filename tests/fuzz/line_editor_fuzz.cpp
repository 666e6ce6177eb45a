// The line editor behind read_line and read_whole_line, fed random plain and extended keys
// from any cursor position. Each line read is compared with a model of the editing keys, and
// the screen with what the echo of that line must leave on it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "console/keys.hpp"
#include "fuzz/fuzz_check.hpp"
#include "headless/headless_front_end.hpp"
#include "text/cp437.hpp"

namespace {

constexpr std::size_t kMaxLine = 255;

struct SpecialKey {
  const char* name;
  std::string key;
};

const std::array<SpecialKey, 27>& special_keys() {
  static const std::array<SpecialKey, 27> keys = {{
      {"ENTER", zf::plain_key(zf::kKeyEnter)},     {"ESC", zf::plain_key(zf::kKeyEscape)},
      {"TAB", zf::plain_key(zf::kKeyTab)},         {"BS", zf::plain_key(zf::kKeyBackspace)},
      {"CTRLJ", zf::plain_key(zf::kKeyCtrlJ)},     {"LEFT", zf::extended_key(zf::kScanLeft)},
      {"RIGHT", zf::extended_key(zf::kScanRight)}, {"UP", zf::extended_key(zf::kScanUp)},
      {"DOWN", zf::extended_key(zf::kScanDown)},   {"HOME", zf::extended_key(zf::kScanHome)},
      {"END", zf::extended_key(zf::kScanEnd)},     {"PGUP", zf::extended_key(zf::kScanPgUp)},
      {"PGDN", zf::extended_key(zf::kScanPgDn)},   {"INS", zf::extended_key(zf::kScanIns)},
      {"DEL", zf::extended_key(zf::kScanDel)},     {"F1", zf::extended_key(zf::kScanF1)},
      {"F2", zf::extended_key(zf::kScanF1 + 1)},   {"F3", zf::extended_key(zf::kScanF1 + 2)},
      {"F4", zf::extended_key(zf::kScanF1 + 3)},   {"F5", zf::extended_key(zf::kScanF1 + 4)},
      {"F6", zf::extended_key(zf::kScanF1 + 5)},   {"F7", zf::extended_key(zf::kScanF1 + 6)},
      {"F8", zf::extended_key(zf::kScanF1 + 7)},   {"F9", zf::extended_key(zf::kScanF1 + 8)},
      {"F10", zf::extended_key(zf::kScanF10)},     {"F11", zf::extended_key(zf::kScanF11)},
      {"F12", zf::extended_key(zf::kScanF12)},
  }};
  return keys;
}

// Bytes in front-to-back order, zero once they run out.
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return next_ >= size_; }
  std::uint8_t take() { return empty() ? 0 : data_[next_++]; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t next_ = 0;
};

// Bytes to a key script and the keys it must give: below 128 a plain key (CR is ENTER, LF is
// Ctrl-J, since the script ignores both as raw characters), 128-223 a named key, and 224-255
// a high CP437 character taken from the next byte.
void build_keys(Bytes& in, std::string& script, std::vector<std::string>& keys) {
  while (!in.empty()) {
    const std::uint8_t b = in.take();
    if (b < 0x80) {
      const char c = static_cast<char>(b);
      if (c == '\r' || c == '\n') {
        const char* name = c == '\r' ? "ENTER" : "CTRLJ";
        script += std::string("{") + name + "}";
        keys.push_back(zf::plain_key(c == '\r' ? zf::kKeyEnter : zf::kKeyCtrlJ));
      } else {
        script += c == '{' ? std::string("{{") : std::string(1, c);
        keys.push_back(zf::plain_key(c));
      }
    } else if (b < 0xE0) {
      const SpecialKey& k = special_keys()[(b - 0x80) % special_keys().size()];
      script += std::string("{") + k.name + "}";
      keys.push_back(k.key);
    } else {
      const auto high = static_cast<std::uint8_t>(in.take() | 0x80);
      zf::append_utf8(script, zf::cp437_to_unicode(high));
      keys.push_back(zf::plain_key(static_cast<char>(high)));
    }
  }
}

// One line as the editor must build it from the keys starting at next; longest is the
// most characters the line held at any time (the cells its echo has touched).
struct ModelLine {
  std::string line;
  std::size_t longest = 0;
  bool ended = false;
};

ModelLine model_line(const std::vector<std::string>& keys, std::size_t& next) {
  ModelLine m;
  while (next < keys.size()) {
    const std::string& key = keys[next++];
    const bool plain = key.size() == 1;
    if (plain && key[0] == zf::kKeyEnter) {
      m.ended = true;
      return m;
    }
    const bool erase_one =
        (plain && key[0] == zf::kKeyBackspace) || (zf::is_extended(key) && key[1] == zf::kScanLeft);
    if (erase_one) {
      if (!m.line.empty()) m.line.pop_back();
    } else if (plain && key[0] == zf::kKeyEscape) {
      m.line.clear();
    } else if (plain && m.line.size() < kMaxLine) {
      m.line += key[0];
      if (m.line.size() > m.longest) m.longest = m.line.size();
    }
  }
  return m;
}

// The answer read_line takes from a whole line.
std::string model_answer(const std::string& line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\n')) ++i;
  if (i < line.size() && line[i] == '"') {
    const std::size_t close = line.find('"', i + 1);
    return line.substr(i + 1, close == std::string::npos ? std::string::npos : close - i - 1);
  }
  const std::size_t comma = line.find(',', i);
  return line.substr(i, comma == std::string::npos ? std::string::npos : comma - i);
}

// The screen the entry must leave: the prompt, the line's characters, blanks where erased
// characters stood, the cursor after the line's last character, then a new line.
zf::Screen expected_screen(zf::Screen screen, const std::string& shown_before, const ModelLine& m) {
  const int start = (screen.cursor_row() - 1) * zf::kColumns + (screen.cursor_column() - 1);
  screen.put_text(shown_before);
  screen.put_text(m.line + std::string(m.longest - m.line.size(), ' '));
  const int written = static_cast<int>(shown_before.size() + m.longest);
  if (m.line.size() < m.longest) {
    const int last = start + written - 1;
    const int scrolled = std::max(0, last / zf::kColumns - (zf::kRows - 1));
    const int end =
        start + static_cast<int>(shown_before.size() + m.line.size()) - scrolled * zf::kColumns;
    screen.move_cursor(end / zf::kColumns + 1, end % zf::kColumns + 1);
  }
  screen.end_line();
  return screen;
}

void check_screen(const zf::Screen& actual, const zf::Screen& expected) {
  for (int r = 1; r <= zf::kRows; ++r) {
    for (int c = 1; c <= zf::kColumns; ++c) {
      if (actual.cell(r, c) == expected.cell(r, c)) continue;
      std::fprintf(stderr, "cell %d,%d differs\nactual:\n%sexpected:\n%s", r, c,
                   zf::HeadlessFrontEnd::screen_text(actual).c_str(),
                   zf::HeadlessFrontEnd::screen_text(expected).c_str());
      FUZZ_CHECK(actual.cell(r, c) == expected.cell(r, c));
    }
  }
  FUZZ_CHECK(actual.cursor_row() == expected.cursor_row());
  FUZZ_CHECK(actual.cursor_column() == expected.cursor_column());
}

class NullPrinter final : public zf::PrinterBackend {
 public:
  int begin_run() override { return 0; }
  int write(std::string_view bytes, std::size_t& taken) override {
    taken = bytes.size();
    return 0;
  }
  int end_run() override { return 0; }
  void abandon_run() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Start row, start column, prompt length, which reads take the whole line, then the keys.
  Bytes in(data, size);
  const int row = 1 + in.take() % zf::kRows;
  const int column = 1 + in.take() % zf::kColumns;
  const std::string prompt(in.take() % 96, 'p');
  const std::uint8_t modes = in.take();
  std::string script;
  std::vector<std::string> keys;
  build_keys(in, script, keys);

  std::ostringstream out;
  std::string error;
  auto front_end = zf::HeadlessFrontEnd::from_script(script, out, error);
  FUZZ_CHECK(front_end.has_value());
  zf::ConsoleSetup setup;
  setup.front_end = &*front_end;
  setup.sound = zf::make_silent_sink(true);
  setup.printer = std::make_unique<NullPrinter>();
  zf::Console console(std::move(setup));
  console.move_cursor(row, column);

  std::size_t next = 0;
  for (int line_number = 0;; ++line_number) {
    const ModelLine m = model_line(keys, next);
    const bool whole = ((modes >> (line_number % 8)) & 1) == 0;
    const std::string shown_before = whole ? std::string() : prompt + "? ";
    const zf::Screen expected = expected_screen(console.screen(), shown_before, m);
    std::string got;
    try {
      got = whole ? console.read_whole_line() : console.read_line(prompt);
    } catch (const zf::ProgramExit& e) {
      // The keys ran out before an ENTER.
      FUZZ_CHECK(!m.ended);
      FUZZ_CHECK(e.status == 2);
      FUZZ_CHECK(!front_end->keys_left());
      break;
    }
    FUZZ_CHECK(m.ended);
    FUZZ_CHECK(got.size() <= kMaxLine);
    for (const char c : got) {
      FUZZ_CHECK(c != zf::kKeyBackspace && c != zf::kKeyEnter && c != zf::kKeyEscape);
    }
    FUZZ_CHECK(got == (whole ? m.line : model_answer(m.line)));
    check_screen(console.screen(), expected);
  }
  return 0;
}
