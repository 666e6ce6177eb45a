/*
 * Parses the pages' text messages by their prefix and checks the rest before it is copied into the
 * result. A failed check returns kRefused with a reason, so a caller looks at the kind before it
 * uses the value. Nothing here knows which sessions exist: a well-formed id may still name none.
 */
#include "web/page_messages.hpp"

#include "web/utf8.hpp"

namespace zf {

namespace {

PageMessage refused(std::string why) { return {PageMessage::kRefused, std::move(why)}; }

// Upper-case digits give -1 too, so each value has a single spelling.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

bool valid_student_name(std::string_view name) {
  std::size_t characters = 0;
  bool all_blank = true;
  for (std::size_t pos = 0; pos < name.size();) {
    // A byte that is no UTF-8 gives a negative code, which the first test below refuses.
    const long code = next_code_point(name, pos);
    // Control characters of both ranges and DEL are not printable.
    if (code < 0x20 || code == 0x7F || (code >= 0x80 && code < 0xA0)) return false;
    if (code != ' ') all_blank = false;
    // Counts code points, not bytes: 40 two-byte letters pass at 80 bytes.
    if (++characters > kMaxNameCharacters) return false;
  }
  return characters > 0 && !all_blank;
}

PageMessage read_student_message(std::string_view text) {
  if (text.size() > kMaxPageMessage) return refused("message too long");
  if (text.substr(0, 5) == "name ") {
    const std::string_view name = text.substr(5);
    if (!valid_student_name(name)) return refused("a name is 1 to 40 printable characters");
    return {PageMessage::kName, std::string(name)};
  }
  if (text.substr(0, 4) == "key ") {
    const std::string_view hex = text.substr(4);
    // The even length also keeps hex[i + 1] inside the text.
    if (hex.size() != 2 && hex.size() != 4) return refused("bad key");
    std::string key;
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      const int high = hex_digit(hex[i]);
      const int low = hex_digit(hex[i + 1]);
      if (high < 0 || low < 0) return refused("bad key");
      // "1b" gives 1 * 16 + 11 = 27.
      key += static_cast<char>(high * 16 + low);
    }
    // A plain key is one byte other than 0; an extended key is 0 and a scan code.
    if (key[0] == '\0' ? key.size() != 2 || key[1] == '\0' : key.size() != 1)
      return refused("bad key");
    // "41" yields one byte and "004b" yields 0 and 0x4B, while "00", "0000" and "4141" have been
    // refused.
    return {PageMessage::kKey, key};
  }
  return refused("unknown message");
}

PageMessage read_teacher_message(std::string_view text) {
  if (text.size() > kMaxPageMessage) return refused("message too long");
  if (text.substr(0, 4) != "end ") return refused("unknown message");
  const std::string_view id = text.substr(4);
  if (id.empty() || id.size() > 64) return refused("bad session");
  for (char c : id) {
    if (hex_digit(c) < 0) return refused("bad session");
  }
  return {PageMessage::kEnd, std::string(id)};
}

}  // namespace zf
