#include "tools/html_text.hpp"

#include <algorithm>
#include <cctype>
#include <utility>

#include "text/cp437.hpp"
#include "tools/ascii_scan.hpp"
#include "tools/html_entities.hpp"

namespace zf {

namespace {

// No entity is longer than HTML5's longest name: a numeric one ("#x10FFFF") is shorter.
constexpr std::size_t kLongestEntity = kLongestEntityName;
constexpr char32_t kLastCode = 0x10FFFF;

// Tags after which the text goes on on a new line in a browser.
const std::string_view kBreakingTags[] = {"p",  "br", "div", "li", "ul", "ol", "tr", "td",
                                          "th", "h1", "h2",  "h3", "h4", "h5", "h6", "hr"};

bool breaks_line(std::string_view tag) {
  std::size_t at = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
  char buffer[3];
  std::size_t length = 0;
  for (; at < tag.size() && std::isalnum(static_cast<unsigned char>(tag[at])); ++at) {
    if (length == sizeof buffer) return false;  // longer than any tag of the list
    buffer[length++] = static_cast<char>(std::tolower(static_cast<unsigned char>(tag[at])));
  }
  const std::string_view name(buffer, length);
  for (const std::string_view t : kBreakingTags) {
    if (name == t) return true;
  }
  return false;
}

// The character of the numeric entity that starts at text[at] ("&#...;" or "&#x...;"), or of
// a named one (then code is 0 and named holds its UTF-8), and its length; length 0 when there
// is no entity there.
struct Entity {
  char32_t code = 0;
  std::string_view named;
  std::size_t length = 0;
};

Entity entity_at(std::string_view text, std::size_t at) {
  const auto end = text.substr(0, at + kLongestEntity + 2).find(';', at);
  if (end == std::string_view::npos) return {};
  const std::string_view name = text.substr(at + 1, end - at - 1);
  const std::size_t length = end - at + 1;
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return {};
    char32_t code = 0;
    for (const char d : digits) {
      const int value = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                        : hex && std::isxdigit(static_cast<unsigned char>(d))
                            ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                            : -1;
      if (value < 0) return {};
      code = code * (hex ? 16 : 10) + static_cast<char32_t>(value);
      if (code > kLastCode) return {};
    }
    if (code == 0) return {};
    return {code, {}, length};
  }
  const std::string_view utf8 = html_entity(name);
  if (utf8.empty()) return {};
  return {0, utf8, length};
}

}  // namespace

void plain_of_html(std::string_view html, std::string& out) {
  out.clear();
  // The next ">" at or after the current place, found once for a run of "<" before it.
  std::size_t close = html.find('>');
  for (std::size_t at = 0; at < html.size();) {
    const char c = html[at];
    if (c == '<' && at + 1 < html.size() &&
        (std::isalpha(static_cast<unsigned char>(html[at + 1])) || html[at + 1] == '/' ||
         html[at + 1] == '!')) {
      if (close != std::string_view::npos && close < at) close = html.find('>', at);
      const std::size_t end = close;
      if (end != std::string_view::npos) {
        if (breaks_line(html.substr(at, end - at))) out += ' ';
        at = end + 1;
        continue;
      }
    }
    if (c == '&') {
      const Entity e = entity_at(html, at);
      if (e.length > 0) {
        if (e.code != 0) {
          append_utf8(out, e.code);
        } else {
          out += e.named;
        }
        at += e.length;
        continue;
      }
    }
    // Up to the next "<" or "&", the text goes as it is.
    const std::size_t run = std::min(find_either(html, '<', '&', at + 1), html.size());
    out.append(html.substr(at, run - at));
    at = run;
  }
}

}  // namespace zf
