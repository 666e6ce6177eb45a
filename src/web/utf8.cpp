/*
 * Decodes one UTF-8 sequence a call and moves the caller's position along, so a loop can walk a
 * whole text.
 */
#include "web/utf8.hpp"

namespace zf {

// The first byte is read without a check: pos must be below text.size().
long next_code_point(std::string_view text, std::size_t& pos) {
  const auto lead = static_cast<unsigned char>(text[pos++]);
  if (lead < 0x80) return lead;
  int more = 0;
  long code = 0;
  long least = 0;
  if ((lead & 0xE0) == 0xC0) {
    more = 1;
    code = lead & 0x1F;
    least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    more = 2;
    code = lead & 0x0F;
    least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    more = 3;
    code = lead & 0x07;
    least = 0x10000;
  } else {
    return -1;
  }
  for (int i = 0; i < more; ++i) {
    if (pos >= text.size()) return -1;
    const auto next = static_cast<unsigned char>(text[pos++]);
    if ((next & 0xC0) != 0x80) return -1;
    code = (code << 6) | (next & 0x3F);
  }
  // Bytes C0 80 decode to 0, below the 0x80 a two-byte form must reach, so they are refused.
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return -1;
  return code;
}

}  // namespace zf
