#include "text/cp437.hpp"

#include <array>
#include <cstring>

namespace zf {

namespace {

constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

constexpr std::array<char16_t, 128> kHigh = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// ASCII stand-ins for bytes 128-255.
constexpr std::string_view kHighAscii =
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPfaiounNao?--24!<>"
    "###||||++||++++++--|-+||++--|-+----++++++++#####"
    "aBGpSsmtFTOd8fen=+><()/=o..vn2# ";

}  // namespace

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

std::optional<std::uint8_t> unicode_to_cp437(char32_t code) {
  if (code >= 32 && code < 127) return static_cast<std::uint8_t>(code);
  for (int b = 128; b < 256; ++b) {
    if (kHigh[b - 128] == code) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

bool ordinary_text_character(char32_t code) {
  if (code < 0x80) return true;
  if (code >= 0xA0 && code <= 0x24F) return true;   // Latin-1, Extended-A and B
  if (code >= 0x370 && code <= 0x3FF) return true;  // Greek
  if ((code >= 0x2010 && code <= 0x2027) || (code >= 0x2030 && code <= 0x205E))
    return true;                                      // general punctuation
  if (code >= 0x20A0 && code <= 0x20CF) return true;  // currency
  if (code >= 0x2500 && code <= 0x257F) return true;  // box drawing
  return unicode_to_cp437(code).has_value();
}

char cp437_ascii_stand_in(std::uint8_t byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  if (byte < 32) {
    switch (byte) {
      case 4:
        return '*';
      case 26:
        return '>';
      case 27:
        return '<';
      case 24:
        return '^';
      case 25:
        return 'v';
      default:
        return byte == 0 ? ' ' : '*';
    }
  }
  if (byte == 127) return '^';
  const std::size_t i = byte - 128;
  return i < kHighAscii.size() ? kHighAscii[i] : '?';
}

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

std::string cp437_to_utf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

void cp437_file_text_to_utf8(std::string_view cp437, std::string& out) {
  for (const char c : cp437) {
    const auto b = static_cast<std::uint8_t>(c);
    if (b < 32 || b == 127) {
      out += c;
    } else {
      append_utf8(out, cp437_to_unicode(b));
    }
  }
}

char32_t next_utf8(std::string_view text, std::size_t& pos) {
  const auto b0 = static_cast<unsigned char>(text[pos++]);
  if (b0 < 0x80) return b0;
  int extra = 0;
  char32_t code = 0;
  if ((b0 & 0xE0) == 0xC0) {
    extra = 1;
    code = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    extra = 2;
    code = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    extra = 3;
    code = b0 & 0x07;
  } else {
    return 0xFFFD;
  }
  for (int i = 0; i < extra; ++i) {
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return code;
}

std::size_t utf8_length_at(std::string_view text, std::size_t pos) {
  std::size_t next = pos;
  const char32_t code = next_utf8(text, next);
  const std::size_t length = next - pos;
  if (code == 0xFFFD && text.substr(pos, length) != "\xEF\xBF\xBD") return 0;
  // Overlong forms and surrogates are not UTF-8.
  if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

Utf8Scan scan_utf8(std::string_view text, bool whole) {
  Utf8Scan scan;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  for (std::size_t pos = 0; pos < text.size();) {
    // Runs of ASCII are passed 32 bytes at a time.
    if (pos + 32 <= text.size()) {
      std::uint64_t w[4];
      std::memcpy(w, text.data() + pos, sizeof w);
      if (((w[0] | w[1] | w[2] | w[3]) & kHighBits) == 0) {
        pos += 32;
        continue;
      }
    }
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    scan.beyond_ascii = true;
    const std::size_t length = utf8_length_at(text, pos);
    bool fits = length > 0;
    if (fits) {
      std::size_t next = pos;
      scan.valid_beyond_ascii = true;
      fits = ordinary_text_character(next_utf8(text, next));
    }
    if (!fits && scan.first == std::string_view::npos) {
      scan.first = pos;
      scan.first_is_byte = length == 0;
      if (!whole) return scan;
    }
    pos += length > 0 ? length : 1;
  }
  return scan;
}

std::size_t utf8_to_cp437_in_place(char* chars, std::size_t size,
                                   std::vector<std::size_t>* unmapped) {
  const std::string_view text(chars, size);
  std::size_t out = 0;
  for (std::size_t pos = 0; pos < text.size();) {
    const auto b = static_cast<unsigned char>(text[pos]);
    if (b < 0x80) {
      chars[out++] = chars[pos++];
      continue;
    }
    const std::size_t length = utf8_length_at(text, pos);
    std::size_t next = pos;
    const auto byte = length > 0 ? unicode_to_cp437(next_utf8(text, next)) : std::nullopt;
    if (byte) {
      chars[out] = static_cast<char>(*byte);
    } else {
      chars[out] = '?';
      if (unmapped) unmapped->push_back(out);
    }
    ++out;
    pos += length > 0 ? length : 1;
  }
  return out;
}

}  // namespace zf
