/*
 * Plays a key script to the program and prints its screens as text. parse_item turns script bytes
 * into items on a queue; next_key takes them from the front, prints for {SNAP} and {ATTRS}, and
 * returns at the first key. When the queue is empty, next_key has read_item fetch more from the
 * stream, if there is one. from_script fills the queue at the start, while from_text and
 * from_stream set in_ and parse on demand.
 */
#include "headless/headless_front_end.hpp"

#include <cstdio>
#include <map>

#include "console/keys.hpp"
#include "text/cp437.hpp"

namespace zf {

namespace {

const std::map<std::string, std::string>& special_keys() {
  static const std::map<std::string, std::string> keys = [] {
    std::map<std::string, std::string> k = {
        {"ENTER", plain_key(kKeyEnter)},      {"ESC", plain_key(kKeyEscape)},
        {"TAB", plain_key(kKeyTab)},          {"BS", plain_key(kKeyBackspace)},
        {"CTRLJ", plain_key(kKeyCtrlJ)},      {"LEFT", extended_key(kScanLeft)},
        {"RIGHT", extended_key(kScanRight)},  {"UP", extended_key(kScanUp)},
        {"DOWN", extended_key(kScanDown)},    {"HOME", extended_key(kScanHome)},
        {"END", extended_key(kScanEnd)},      {"PGUP", extended_key(kScanPgUp)},
        {"PGDN", extended_key(kScanPgDn)},    {"INS", extended_key(kScanIns)},
        {"DEL", extended_key(kScanDel)},      {"F11", extended_key(kScanF11)},
        {"F12", extended_key(kScanF12)}};
    // F1 to F10 have consecutive scan codes, so F3 is kScanF1 + 2; F11 and F12 lie outside that
    // run and are listed above.
    for (int f = 1; f <= 10; ++f) k["F" + std::to_string(f)] = extended_key(kScanF1 + f - 1);
    return k;
  }();
  return keys;
}

}  // namespace

// pos must be inside text. kIncomplete leaves pos and the queue untouched, so the caller can try
// again from the same place with more bytes.
HeadlessFrontEnd::Parsed HeadlessFrontEnd::parse_item(std::string_view text, std::size_t& pos,
                                                      bool at_end) {
  const char c = text[pos];
  if (c == '\n' || c == '\r') {
    ++pos;
    return Parsed::kNothing;
  }
  if (c == '{') {
    // A lone "{" at the end of the bytes so far may still become "{{" or a name.
    if (pos + 1 >= text.size() && !at_end) return Parsed::kIncomplete;
    if (pos + 1 < text.size() && text[pos + 1] == '{') {
      items_.push_back({Item::kKey, "{"});
      pos += 2;
      return Parsed::kItem;
    }
    const auto close = text.find('}', pos);
    if (close == std::string_view::npos) {
      if (!at_end) return Parsed::kIncomplete;
      error_ = "unclosed { in key script";
      return Parsed::kError;
    }
    const std::string name(text.substr(pos + 1, close - pos - 1));
    pos = close + 1;
    if (name == "SNAP") {
      items_.push_back({Item::kSnap, {}});
    } else if (name == "ATTRS") {
      items_.push_back({Item::kAttrs, {}});
    } else if (const auto it = special_keys().find(name); it != special_keys().end()) {
      items_.push_back({Item::kKey, it->second});
    } else {
      error_ = "unknown key {" + name + "} in key script";
      return Parsed::kError;
    }
    return Parsed::kItem;
  }
  const auto lead = static_cast<unsigned char>(c);
  // The lead byte gives the length of a UTF-8 character: 0xC3 starts two bytes, 0xE2 three. A
  // character whose tail has not arrived is left for the next try.
  const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (pos + length > text.size() && !at_end) return Parsed::kIncomplete;
  const char32_t code = next_utf8(text, pos);
  if (code < 128) {
    items_.push_back({Item::kKey, std::string(1, static_cast<char>(code))});
  } else if (const auto b = unicode_to_cp437(code)) {
    items_.push_back({Item::kKey, std::string(1, static_cast<char>(*b))});
  } else {
    // pos is already past the character, so it is dropped without stopping the script.
    return Parsed::kNothing;
  }
  return Parsed::kItem;
}

std::optional<HeadlessFrontEnd> HeadlessFrontEnd::from_script(std::string_view script,
                                                              std::ostream& out,
                                                              std::string& error) {
  HeadlessFrontEnd fe(out);
  // parse_item moves pos forward. With at_end true it cannot answer kIncomplete, so an error is
  // the one result to check for.
  for (std::size_t pos = 0; pos < script.size();) {
    if (fe.parse_item(script, pos, true) == Parsed::kError) {
      error = fe.error_;
      return std::nullopt;
    }
  }
  return fe;
}

std::optional<HeadlessFrontEnd> HeadlessFrontEnd::from_text(std::string script, std::ostream& out,
                                                            std::string& error) {
  HeadlessFrontEnd fe(out);
  // This pass is a check alone: the items of each step are cleared at once, and the script is read
  // again from its start through the stream below.
  for (std::size_t pos = 0; pos < script.size(); fe.items_.clear()) {
    if (fe.parse_item(script, pos, true) == Parsed::kError) {
      error = fe.error_;
      return std::nullopt;
    }
  }
  // The stream lives on the heap so that in_ still points to it after fe is moved into the
  // returned optional.
  fe.text_ = std::make_unique<std::istringstream>(std::move(script));
  fe.in_ = fe.text_.get();
  return fe;
}

HeadlessFrontEnd HeadlessFrontEnd::from_stream(std::istream& in, std::ostream& out) {
  HeadlessFrontEnd fe(out);
  fe.in_ = &in;
  return fe;
}

bool HeadlessFrontEnd::read_item() {
  while (in_) {
    // One character at a time: a pipe's read returns what is there and never waits for more.
    const int c = in_->get();
    const bool at_end = c == std::char_traits<char>::eof();
    if (at_end) {
      // Later calls now return false at once. Bytes still waiting get one last parse with at_end
      // true, which reports an unclosed "{".
      in_ = nullptr;
      if (unparsed_.empty()) return false;
    } else {
      unparsed_ += static_cast<char>(c);
    }
    std::size_t pos = 0;
    while (pos < unparsed_.size()) {
      const Parsed parsed = parse_item(unparsed_, pos, at_end);
      if (parsed == Parsed::kIncomplete) break;
      if (parsed == Parsed::kError) {
        // The input is dropped before the throw, so the next_key call in finish meets an ended
        // script and not the same error again.
        in_ = nullptr;
        unparsed_.clear();
        throw ProgramExit{64};
      }
    }
    // Removes what was parsed and keeps the unfinished rest: "{ES" stays here until "C}" has
    // followed.
    unparsed_.erase(0, pos);
    // A newline or a skipped character adds no item, so the loop reads on.
    if (!items_.empty()) return true;
  }
  return false;
}

std::string HeadlessFrontEnd::next_key(const Screen& screen) {
  while (!items_.empty() || read_item()) {
    Item item = std::move(items_.front());
    items_.pop_front();
    if (item.kind == Item::kSnap) {
      *out_ << screen_text(screen) << std::flush;
    } else if (item.kind == Item::kAttrs) {
      *out_ << attribute_text(screen) << std::flush;
    } else {
      return item.key;
    }
  }
  return {};
}

bool HeadlessFrontEnd::keys_left() const {
  // Snapshot items still in the queue do not count as keys.
  for (const Item& item : items_) {
    if (item.kind == Item::kKey) return true;
  }
  return false;
}

std::string HeadlessFrontEnd::wait_key(const Screen& screen) {
  std::string key = next_key(screen);
  // Ends the run with status 2 when the script has run out, since no further key could ever end
  // the wait.
  if (key.empty()) throw ProgramExit{2};
  return key;
}

// Uses up a key just as wait_key does, but gives an empty text at the script's end. On a stream it
// can block until the next item arrives.
std::string HeadlessFrontEnd::poll_key(const Screen& screen) { return next_key(screen); }

// Snapshots print up to the next unused key, if there is one; the final screen follows in any
// case.
void HeadlessFrontEnd::finish(const Screen& screen) {
  try {
    next_key(screen);  // a {SNAP} or {ATTRS} left at the end still prints
  } catch (const ProgramExit&) {
    // A bad {NAME} after the end: the run is over anyway, script_error() says so.
  }
  *out_ << screen_text(screen);
  out_->flush();
}

std::string HeadlessFrontEnd::screen_text(const Screen& screen) {
  std::string out;
  for (int r = 1; r <= kRows; ++r) {
    std::string row = screen.row_text(r);
    for (char& c : row) {
      // NUL cells count as blanks, so they too are trimmed at the end of a row.
      if (c == '\0') c = ' ';
    }
    const auto end = row.find_last_not_of(' ');
    row.resize(end == std::string::npos ? 0 : end + 1);
    // Converted after trimming, because one CP437 character can become several UTF-8 bytes. A
    // blank row has been cut to nothing and leaves just its newline.
    out += cp437_to_utf8(row);
    out += '\n';
  }
  out += std::string(kColumns, '-');
  out += '\n';
  return out;
}

std::string HeadlessFrontEnd::attribute_text(const Screen& screen) {
  std::string out;
  char hex[4];
  for (int r = 1; r <= kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) {
      // Two hex digits and the closing NUL fit the buffer; attribute 17 prints as "11".
      std::snprintf(hex, sizeof hex, "%02X", screen.cell(r, c).attr);
      if (c > 1) out += ' ';
      out += hex;
    }
    out += '\n';
  }
  out += std::string(kColumns, '-');
  out += '\n';
  return out;
}

}  // namespace zf
