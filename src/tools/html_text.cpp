#include "tools/html_text.hpp"

#include <cctype>
#include <utility>

#include "text/cp437.hpp"

namespace zf {

namespace {

constexpr std::size_t kLongestEntity = 10;
constexpr char32_t kLastCode = 0x10FFFF;

const std::pair<std::string_view, char32_t> kNamedEntities[] = {
    {"amp", U'&'},         {"lt", U'<'},         {"gt", U'>'},         {"quot", U'"'},
    {"apos", U'\''},       {"nbsp", U' '},       {"ndash", U'\u2013'}, {"mdash", U'\u2014'},
    {"lsquo", U'\u2018'},  {"rsquo", U'\u2019'}, {"ldquo", U'\u201C'}, {"rdquo", U'\u201D'},
    {"hellip", U'\u2026'},
};

// Tags after which the text goes on on a new line in a browser.
const std::string_view kBreakingTags[] = {"p",  "br", "div", "li", "ul", "ol", "tr", "td",
                                          "th", "h1", "h2",  "h3", "h4", "h5", "h6", "hr"};

bool breaks_line(std::string_view tag) {
  std::size_t at = tag.size() > 1 && tag[1] == '/' ? 2 : 1;
  std::string name;
  for (; at < tag.size() && std::isalnum(static_cast<unsigned char>(tag[at])); ++at)
    name += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[at])));
  for (const std::string_view t : kBreakingTags) {
    if (name == t) return true;
  }
  return false;
}

// The character of the entity that starts at text[at] ("&...;"), and its length; 0 when there
// is no entity there.
std::pair<char32_t, std::size_t> entity_at(std::string_view text, std::size_t at) {
  const auto end = text.substr(0, at + kLongestEntity + 2).find(';', at);
  if (end == std::string_view::npos) return {0, 0};
  const std::string_view name = text.substr(at + 1, end - at - 1);
  const std::size_t length = end - at + 1;
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return {0, 0};
    char32_t code = 0;
    for (const char d : digits) {
      const int value = std::isdigit(static_cast<unsigned char>(d)) ? d - '0'
                        : hex && std::isxdigit(static_cast<unsigned char>(d))
                            ? std::tolower(static_cast<unsigned char>(d)) - 'a' + 10
                            : -1;
      if (value < 0) return {0, 0};
      code = code * (hex ? 16 : 10) + static_cast<char32_t>(value);
      if (code > kLastCode) return {0, 0};
    }
    if (code == 0) return {0, 0};
    return {code, length};
  }
  for (const auto& [entity, code] : kNamedEntities) {
    if (name == entity) return {code, length};
  }
  return {0, 0};
}

}  // namespace

std::string plain_of_html(std::string_view html) {
  std::string out;
  out.reserve(html.size());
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
      const auto [code, length] = entity_at(html, at);
      if (length > 0) {
        append_utf8(out, code);
        at += length;
        continue;
      }
    }
    out += c;
    ++at;
  }
  return out;
}

}  // namespace zf
