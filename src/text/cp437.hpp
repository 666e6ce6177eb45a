#pragma once
// The PC character set: CP437 bytes to Unicode for display, and typed Unicode back to CP437.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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
// CP437 text of a file as UTF-8, appended to out: bytes below 32 and 127 are the controls they
// are in the file (CR, LF, form feed, tab), not their glyphs.
void cp437_file_text_to_utf8(std::string_view cp437, std::string& out);
// Decodes one UTF-8 character at pos (moving pos on); an invalid byte yields U+FFFD.
char32_t next_utf8(std::string_view text, std::size_t& pos);

// A character beyond ASCII that ordinary text holds: one CP437 has, or a letter, digit,
// punctuation mark or symbol of Latin-1, Latin Extended-A and B, Greek, general punctuation,
// currency or box drawing. A test file whose characters are all such is taken as UTF-8.
bool ordinary_text_character(char32_t code);

// How a text stands as UTF-8 of ordinary text: first is where the first byte that is not
// UTF-8, or the first character that is not ordinary text, begins (npos when there is none);
// beyond_ascii tells whether the text holds a byte above 127, valid_beyond_ascii whether it
// holds a valid UTF-8 character above 127 anywhere.
struct Utf8Scan {
  std::size_t first = std::string_view::npos;
  bool first_is_byte = false;  // first is a byte that is not UTF-8, not a character
  bool beyond_ascii = false;
  bool valid_beyond_ascii = false;
};
// Stops at the first problem unless whole is set.
Utf8Scan scan_utf8(std::string_view text, bool whole = false);
// The length of the valid UTF-8 character at pos, or 0 for a byte that is not UTF-8 (overlong
// forms and surrogates included).
std::size_t utf8_length_at(std::string_view text, std::size_t pos);
// The CP437 text that stands for a character CP437 lacks: its nearest letter or letters (Á as
// "A", Ő as "Ö", "…" as "...", curly quotes as straight ones), or "?" for a character of no
// ordinary text. Never longer than the character's UTF-8 form.
std::string_view nearest_cp437(char32_t code);
// Where a character beyond ASCII (or a byte that is not UTF-8) stood in UTF-8 text, and where
// the CP437 text it became stands (places below 4 GB).
struct CharacterPlace {
  std::uint32_t cp437 = 0;
  std::uint32_t utf8 = 0;
  std::uint8_t cp437_length = 0;
  std::uint8_t utf8_length = 0;  // 1 for a byte that is not UTF-8
  bool stand_in = false;         // CP437 lacks it: its nearest text, or "?" for such a byte
};
// UTF-8 text as CP437 in place (the text only shrinks); a character CP437 lacks becomes its
// nearest text, a byte that is not UTF-8 "?". Each character beyond ASCII is added to places
// when given, in the text's order. Returns the text's new length.
std::size_t utf8_to_cp437_in_place(char* text, std::size_t size,
                                   std::vector<CharacterPlace>* places = nullptr);

}  // namespace zf
