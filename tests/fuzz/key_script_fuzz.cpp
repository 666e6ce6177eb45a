// Key scripts: any bytes parsed as a script, its keys drained through a screen, the printed
// screens checked for their form, and the keys written back as a script that must give the
// same keys again.
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.hpp"
#include "console/screen.hpp"
#include "fuzz/fuzz_check.hpp"
#include "headless/headless_front_end.hpp"
#include "text/cp437.hpp"

namespace {

const std::map<int, std::string>& scan_names() {
  static const std::map<int, std::string> names = [] {
    std::map<int, std::string> n = {
        {zf::kScanLeft, "LEFT"}, {zf::kScanRight, "RIGHT"}, {zf::kScanUp, "UP"},
        {zf::kScanDown, "DOWN"}, {zf::kScanHome, "HOME"},   {zf::kScanEnd, "END"},
        {zf::kScanPgUp, "PGUP"}, {zf::kScanPgDn, "PGDN"},   {zf::kScanIns, "INS"},
        {zf::kScanDel, "DEL"},   {zf::kScanF11, "F11"},     {zf::kScanF12, "F12"}};
    for (int f = 1; f <= 10; ++f) n[zf::kScanF1 + f - 1] = "F" + std::to_string(f);
    return n;
  }();
  return names;
}

// Every key the script gives, in order, and what was printed while they were read.
struct Drained {
  std::vector<std::string> keys;
  std::string printed;
};

Drained drain(std::string_view script, const zf::Screen& screen) {
  std::ostringstream out;
  std::string error;
  auto front_end = zf::HeadlessFrontEnd::from_script(script, out, error);
  if (!front_end) {
    FUZZ_CHECK(!error.empty());
    FUZZ_CHECK(script.find('{') != std::string_view::npos);
    return {};
  }
  FUZZ_CHECK(error.empty());
  Drained d;
  for (;;) {
    try {
      d.keys.push_back(front_end->wait_key(screen));
    } catch (const zf::ProgramExit& e) {
      FUZZ_CHECK(e.status == 2);
      break;
    }
    FUZZ_CHECK(d.keys.size() <= script.size());
  }
  FUZZ_CHECK(!front_end->keys_left());
  FUZZ_CHECK(front_end->poll_key(screen).empty());
  front_end->finish(screen);
  d.printed = out.str();
  return d;
}

void check_key(const std::string& key) {
  FUZZ_CHECK(key.size() == 1 || key.size() == 2);
  if (key.size() == 2) {
    FUZZ_CHECK(key[0] == '\0');
    FUZZ_CHECK(scan_names().count(static_cast<unsigned char>(key[1])) == 1);
  }
}

bool is_hex_row(std::string_view line) {
  if (line.size() != 3 * zf::kColumns - 1) return false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
    if (i % 3 == 2 ? c != ' ' : !hex) return false;
  }
  return true;
}

// The printed output is whole blocks: 25 rows of text (at most 80 characters, no trailing
// blank) or of attributes, then a rule of 80 "-".
void check_printed(const std::string& printed) {
  FUZZ_CHECK(printed.empty() || printed.back() == '\n');
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < printed.size()) {
    const std::size_t end = printed.find('\n', start);
    lines.push_back(printed.substr(start, end - start));
    start = end + 1;
  }
  FUZZ_CHECK(lines.size() % (zf::kRows + 1) == 0);
  for (std::size_t b = 0; b < lines.size(); b += zf::kRows + 1) {
    FUZZ_CHECK(lines[b + zf::kRows] == std::string(zf::kColumns, '-'));
    const bool attributes = is_hex_row(lines[b]);
    for (std::size_t r = b; r < b + zf::kRows; ++r) {
      const std::string& line = lines[r];
      if (attributes) {
        FUZZ_CHECK(is_hex_row(line));
        continue;
      }
      FUZZ_CHECK(line.empty() || line.back() != ' ');
      std::size_t pos = 0;
      int characters = 0;
      while (pos < line.size()) {
        FUZZ_CHECK(zf::next_utf8(line, pos) != 0xFFFD);
        ++characters;
      }
      FUZZ_CHECK(characters <= zf::kColumns);
    }
  }
}

// A script that types exactly these keys.
std::string script_of(const std::vector<std::string>& keys) {
  std::string script;
  for (const std::string& key : keys) {
    if (key.size() == 2) {
      script += "{" + scan_names().at(static_cast<unsigned char>(key[1])) + "}";
      continue;
    }
    const auto c = static_cast<unsigned char>(key[0]);
    if (c == zf::kKeyEnter) {
      script += "{ENTER}";
    } else if (c == zf::kKeyCtrlJ) {
      script += "{CTRLJ}";
    } else if (c == '{') {
      script += "{{";
    } else if (c < 0x80) {
      script += static_cast<char>(c);
    } else {
      zf::append_utf8(script, zf::cp437_to_unicode(c));
    }
  }
  return script;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  // Any CP437 bytes on the screen that the snapshots print.
  zf::Screen screen;
  screen.move_cursor(1 + static_cast<int>(size % zf::kRows), 1);
  screen.put_text(script.substr(0, 2 * zf::kColumns));

  const Drained first = drain(script, screen);
  for (const std::string& key : first.keys) check_key(key);
  check_printed(first.printed);
  if (first.printed.empty()) return 0;  // the script was refused

  const Drained again = drain(script_of(first.keys), screen);
  FUZZ_CHECK(again.keys == first.keys);
  return 0;
}
