#pragma once
// The PC character set: CP437 bytes to Unicode for display, and typed Unicode back to CP437.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zf {

// The glyph of a CP437 byte (0 shows as a blank).
char32_t cp437_to_unicode(std::uint8_t byte);
// The CP437 byte of a character, when CP437 has it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t code);
// A plain ASCII stand-in for the glyph, for terminals without UTF-8.
char cp437_ascii_stand_in(std::uint8_t byte);

void append_utf8(std::string& out, char32_t code);
// CP437 text as UTF-8.
std::string cp437_to_utf8(std::string_view cp437);
// Decodes one UTF-8 character at pos (moving pos on); an invalid byte yields U+FFFD.
char32_t next_utf8(std::string_view text, std::size_t& pos);

// True when the text is valid UTF-8 and holds at least one byte above 127.
bool is_utf8_beyond_ascii(std::string_view text);
// UTF-8 text as CP437; a character CP437 lacks (or an invalid sequence) becomes "?".
// missing, when given, counts those characters.
std::string utf8_to_cp437(std::string_view utf8, int* missing = nullptr);

}  // namespace zf
