/*
 * Quotes text of any bytes for JSON by walking it one code point at a time and copying whatever
 * needs no escape.
 */
#include "web/json_text.hpp"

#include <cstdio>

#include "web/utf8.hpp"

namespace zf {

std::string json_string(std::string_view text) {
  std::string out = "\"";
  char escape[24];
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    const long code = next_code_point(text, pos);
    if (code < 0) {
      out += "\\ufffd";
      // Decoding resumes one byte on, so a valid character after a bad byte survives.
      pos = start + 1;
    } else if (code == '"') {
      out += "\\\"";
    } else if (code == '\\') {
      out += "\\\\";
    } else if (code < 0x20 || code == '<' || code == '>' || code == '&' || code == 0x7F ||
               code == 0x2028 || code == 0x2029) {
      std::snprintf(escape, sizeof escape, "\\u%04lx", code);
      out += escape;
    } else {
      out.append(text.substr(start, pos - start));
    }
  }
  out += '"';
  return out;
}

}  // namespace zf
