/*
 * Converts text between CP437 and Unicode through constant tables, and tells whether bytes read as
 * UTF-8 of ordinary text. Towards Unicode, each byte is looked up as a code point and then encoded
 * as UTF-8. Towards CP437, next_utf8 decodes and utf8_length_at adds the strict checks; the scan
 * and the in-place conversion both step by that length, or by one byte where it is 0, so they
 * agree on where each character begins. A character without a CP437 byte of its own falls back to
 * a sorted table of nearest texts. The functions keep no state between calls.
 */
#include "text/cp437.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>

namespace zf {

namespace {

// Glyphs of bytes 0-31, indexed by the byte. Only the direction to Unicode reads this table:
// unicode_to_cp437 leaves it out, so a symbol such as U+2022, the glyph of byte 7, cannot turn
// into a control byte in converted text. It becomes 0xF9 through kNearest instead.
constexpr std::array<char16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Glyphs of bytes 128-255, indexed by the byte less 128, and searched the other way by
// unicode_to_cp437. The order is therefore the character set itself: moving an entry changes both
// directions. Each code appears once, so every byte here survives a trip to Unicode and back.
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

// Characters of ordinary text that CP437 lacks, by code point, each with the CP437 text that
// stands for it: the letter without its mark (or with the mark CP437 has), the ASCII form of a
// sign ("..." for the ellipsis, straight quotes for curly ones), the nearest box line. Each text
// is no longer than the character's UTF-8 form, so a text converts in place.
struct Nearest {
  char32_t code;
  char text[4];  // in place, not a pointer: the table needs no relocation at start
};
// Must stay sorted by code, as nearest_cp437 searches it by halves. A text has at most three
// characters, since the fourth place holds the ending zero. For a code below U+0800, whose UTF-8
// form is two bytes, the limit is two characters; a longer text would let the in-place conversion
// overwrite input it has not read yet.
constexpr Nearest kNearest[] = {
    {0x00A4, "*"},    {0x00A6, "|"},    {0x00A8, "\""},   {0x00A9, "C"},    {0x00AD, "-"},
    {0x00AE, "R"},    {0x00AF, "-"},    {0x00B3, "3"},    {0x00B4, "'"},    {0x00B8, ","},
    {0x00B9, "1"},    {0x00BE, "3"},    {0x00C0, "A"},    {0x00C1, "A"},    {0x00C2, "A"},
    {0x00C3, "A"},    {0x00C8, "E"},    {0x00CA, "E"},    {0x00CB, "E"},    {0x00CC, "I"},
    {0x00CD, "I"},    {0x00CE, "I"},    {0x00CF, "I"},    {0x00D0, "D"},    {0x00D2, "O"},
    {0x00D3, "O"},    {0x00D4, "O"},    {0x00D5, "O"},    {0x00D7, "x"},    {0x00D8, "O"},
    {0x00D9, "U"},    {0x00DA, "U"},    {0x00DB, "U"},    {0x00DD, "Y"},    {0x00DE, "Th"},
    {0x00E3, "a"},    {0x00F0, "d"},    {0x00F5, "o"},    {0x00F8, "o"},    {0x00FD, "y"},
    {0x00FE, "th"},   {0x0100, "A"},    {0x0101, "a"},    {0x0102, "A"},    {0x0103, "a"},
    {0x0104, "A"},    {0x0105, "a"},    {0x0106, "C"},    {0x0107, "c"},    {0x0108, "C"},
    {0x0109, "c"},    {0x010A, "C"},    {0x010B, "c"},    {0x010C, "C"},    {0x010D, "c"},
    {0x010E, "D"},    {0x010F, "d"},    {0x0110, "D"},    {0x0111, "d"},    {0x0112, "E"},
    {0x0113, "e"},    {0x0114, "E"},    {0x0115, "e"},    {0x0116, "E"},    {0x0117, "e"},
    {0x0118, "E"},    {0x0119, "e"},    {0x011A, "E"},    {0x011B, "e"},    {0x011C, "G"},
    {0x011D, "g"},    {0x011E, "G"},    {0x011F, "g"},    {0x0120, "G"},    {0x0121, "g"},
    {0x0122, "G"},    {0x0123, "g"},    {0x0124, "H"},    {0x0125, "h"},    {0x0126, "H"},
    {0x0127, "h"},    {0x0128, "I"},    {0x0129, "i"},    {0x012A, "I"},    {0x012B, "i"},
    {0x012C, "I"},    {0x012D, "i"},    {0x012E, "I"},    {0x012F, "i"},    {0x0130, "I"},
    {0x0131, "i"},    {0x0132, "IJ"},   {0x0133, "ij"},   {0x0134, "J"},    {0x0135, "j"},
    {0x0136, "K"},    {0x0137, "k"},    {0x0138, "k"},    {0x0139, "L"},    {0x013A, "l"},
    {0x013B, "L"},    {0x013C, "l"},    {0x013D, "L"},    {0x013E, "l"},    {0x013F, "L"},
    {0x0140, "l"},    {0x0141, "L"},    {0x0142, "l"},    {0x0143, "N"},    {0x0144, "n"},
    {0x0145, "N"},    {0x0146, "n"},    {0x0147, "N"},    {0x0148, "n"},    {0x0149, "'n"},
    {0x014A, "N"},    {0x014B, "n"},    {0x014C, "O"},    {0x014D, "o"},    {0x014E, "O"},
    {0x014F, "o"},    {0x0150, "\x99"}, {0x0151, "\x94"}, {0x0152, "OE"},   {0x0153, "oe"},
    {0x0154, "R"},    {0x0155, "r"},    {0x0156, "R"},    {0x0157, "r"},    {0x0158, "R"},
    {0x0159, "r"},    {0x015A, "S"},    {0x015B, "s"},    {0x015C, "S"},    {0x015D, "s"},
    {0x015E, "S"},    {0x015F, "s"},    {0x0160, "S"},    {0x0161, "s"},    {0x0162, "T"},
    {0x0163, "t"},    {0x0164, "T"},    {0x0165, "t"},    {0x0166, "T"},    {0x0167, "t"},
    {0x0168, "U"},    {0x0169, "u"},    {0x016A, "U"},    {0x016B, "u"},    {0x016C, "U"},
    {0x016D, "u"},    {0x016E, "U"},    {0x016F, "u"},    {0x0170, "\x9A"}, {0x0171, "\x81"},
    {0x0172, "U"},    {0x0173, "u"},    {0x0174, "W"},    {0x0175, "w"},    {0x0176, "Y"},
    {0x0177, "y"},    {0x0178, "Y"},    {0x0179, "Z"},    {0x017A, "z"},    {0x017B, "Z"},
    {0x017C, "z"},    {0x017D, "Z"},    {0x017E, "z"},    {0x017F, "s"},    {0x0180, "b"},
    {0x0181, "B"},    {0x0182, "B"},    {0x0183, "b"},    {0x0187, "C"},    {0x0188, "c"},
    {0x018A, "D"},    {0x018B, "D"},    {0x018C, "d"},    {0x0191, "F"},    {0x0193, "G"},
    {0x0197, "I"},    {0x0198, "K"},    {0x0199, "k"},    {0x019A, "l"},    {0x019D, "N"},
    {0x019E, "n"},    {0x019F, "O"},    {0x01A0, "O"},    {0x01A1, "o"},    {0x01A4, "P"},
    {0x01A5, "p"},    {0x01AB, "t"},    {0x01AC, "T"},    {0x01AD, "t"},    {0x01AE, "T"},
    {0x01AF, "U"},    {0x01B0, "u"},    {0x01B2, "V"},    {0x01B3, "Y"},    {0x01B4, "y"},
    {0x01B5, "Z"},    {0x01B6, "z"},    {0x01C4, "DZ"},   {0x01C5, "D"},    {0x01C6, "dz"},
    {0x01C7, "LJ"},   {0x01C8, "L"},    {0x01C9, "lj"},   {0x01CA, "NJ"},   {0x01CB, "N"},
    {0x01CC, "nj"},   {0x01CD, "A"},    {0x01CE, "a"},    {0x01CF, "I"},    {0x01D0, "i"},
    {0x01D1, "O"},    {0x01D2, "o"},    {0x01D3, "U"},    {0x01D4, "u"},    {0x01D5, "U"},
    {0x01D6, "u"},    {0x01D7, "U"},    {0x01D8, "u"},    {0x01D9, "U"},    {0x01DA, "u"},
    {0x01DB, "U"},    {0x01DC, "u"},    {0x01DE, "A"},    {0x01DF, "a"},    {0x01E0, "A"},
    {0x01E1, "a"},    {0x01E2, "\x92"}, {0x01E3, "\x91"}, {0x01E4, "G"},    {0x01E5, "g"},
    {0x01E6, "G"},    {0x01E7, "g"},    {0x01E8, "K"},    {0x01E9, "k"},    {0x01EA, "O"},
    {0x01EB, "o"},    {0x01EC, "O"},    {0x01ED, "o"},    {0x01F0, "j"},    {0x01F1, "DZ"},
    {0x01F2, "D"},    {0x01F3, "dz"},   {0x01F4, "G"},    {0x01F5, "g"},    {0x01F8, "N"},
    {0x01F9, "n"},    {0x01FA, "A"},    {0x01FB, "a"},    {0x01FC, "\x92"}, {0x01FD, "\x91"},
    {0x01FE, "O"},    {0x01FF, "o"},    {0x0200, "A"},    {0x0201, "a"},    {0x0202, "A"},
    {0x0203, "a"},    {0x0204, "E"},    {0x0205, "e"},    {0x0206, "E"},    {0x0207, "e"},
    {0x0208, "I"},    {0x0209, "i"},    {0x020A, "I"},    {0x020B, "i"},    {0x020C, "O"},
    {0x020D, "o"},    {0x020E, "O"},    {0x020F, "o"},    {0x0210, "R"},    {0x0211, "r"},
    {0x0212, "R"},    {0x0213, "r"},    {0x0214, "U"},    {0x0215, "u"},    {0x0216, "U"},
    {0x0217, "u"},    {0x0218, "S"},    {0x0219, "s"},    {0x021A, "T"},    {0x021B, "t"},
    {0x021E, "H"},    {0x021F, "h"},    {0x0220, "N"},    {0x0221, "d"},    {0x0224, "Z"},
    {0x0225, "z"},    {0x0226, "A"},    {0x0227, "a"},    {0x0228, "E"},    {0x0229, "e"},
    {0x022A, "O"},    {0x022B, "o"},    {0x022C, "O"},    {0x022D, "o"},    {0x022E, "O"},
    {0x022F, "o"},    {0x0230, "O"},    {0x0231, "o"},    {0x0232, "Y"},    {0x0233, "y"},
    {0x0234, "l"},    {0x0235, "n"},    {0x0236, "t"},    {0x0238, "db"},   {0x0239, "qp"},
    {0x023A, "A"},    {0x023B, "C"},    {0x023C, "c"},    {0x023D, "L"},    {0x023E, "T"},
    {0x023F, "s"},    {0x0240, "z"},    {0x0243, "B"},    {0x0244, "U"},    {0x0246, "E"},
    {0x0247, "e"},    {0x0248, "J"},    {0x0249, "j"},    {0x024B, "q"},    {0x024C, "R"},
    {0x024D, "r"},    {0x024E, "Y"},    {0x024F, "y"},    {0x038F, "\xEA"}, {0x0391, "A"},
    {0x0392, "B"},    {0x0395, "E"},    {0x0396, "Z"},    {0x0397, "H"},    {0x0399, "I"},
    {0x039A, "K"},    {0x039B, "L"},    {0x039C, "M"},    {0x039D, "N"},    {0x039E, "X"},
    {0x039F, "O"},    {0x03A0, "P"},    {0x03A1, "P"},    {0x03A5, "Y"},    {0x03A7, "X"},
    {0x03A8, "Ps"},   {0x03AC, "\xE0"}, {0x03AD, "\xEE"}, {0x03B2, "\xE1"}, {0x03B3, "g"},
    {0x03B6, "z"},    {0x03B7, "n"},    {0x03B8, "th"},   {0x03B9, "i"},    {0x03BA, "k"},
    {0x03BB, "l"},    {0x03BC, "\xE6"}, {0x03BD, "v"},    {0x03BE, "x"},    {0x03BF, "o"},
    {0x03C1, "r"},    {0x03C2, "\xE5"}, {0x03C5, "u"},    {0x03C7, "x"},    {0x03C8, "ps"},
    {0x03C9, "w"},    {0x2010, "-"},    {0x2011, "-"},    {0x2012, "-"},    {0x2013, "-"},
    {0x2014, "--"},   {0x2015, "--"},   {0x2016, "||"},   {0x2017, "_"},    {0x2018, "'"},
    {0x2019, "'"},    {0x201A, ","},    {0x201B, "'"},    {0x201C, "\""},   {0x201D, "\""},
    {0x201E, ",,"},   {0x201F, "\""},   {0x2020, "+"},    {0x2021, "+"},    {0x2022, "\xF9"},
    {0x2023, ">"},    {0x2024, "."},    {0x2025, ".."},   {0x2026, "..."},  {0x2027, "\xFA"},
    {0x2030, "%o"},   {0x2031, "%o"},   {0x2032, "'"},    {0x2033, "\""},   {0x2034, "'''"},
    {0x2035, "`"},    {0x2036, "``"},   {0x2037, "```"},  {0x2038, "^"},    {0x2039, "<"},
    {0x203A, ">"},    {0x203B, "*"},    {0x203C, "!!"},   {0x203D, "?!"},   {0x203E, "-"},
    {0x2041, "^"},    {0x2042, "***"},  {0x2043, "-"},    {0x2044, "/"},    {0x2045, "["},
    {0x2046, "]"},    {0x2047, "??"},   {0x2048, "?!"},   {0x2049, "!?"},   {0x204A, "&"},
    {0x204E, "*"},    {0x204F, ";"},    {0x2050, "-"},    {0x2051, "**"},   {0x2052, "%"},
    {0x2053, "~"},    {0x2055, "*"},    {0x2056, "..."},  {0x2057, "'''"},  {0x2058, "::"},
    {0x2059, ":.:"},  {0x205A, ":"},    {0x205B, ":.:"},  {0x205C, "+"},    {0x205D, ":"},
    {0x205E, ":"},    {0x20A0, "CE"},   {0x20A1, "C"},    {0x20A2, "Cr"},   {0x20A3, "F"},
    {0x20A4, "\x9C"}, {0x20A5, "m"},    {0x20A6, "N"},    {0x20A8, "Rs"},   {0x20A9, "W"},
    {0x20AA, "NS"},   {0x20AB, "d"},    {0x20AC, "EUR"},  {0x20AD, "K"},    {0x20AE, "T"},
    {0x20AF, "Dr"},   {0x20B1, "P"},    {0x20B2, "G"},    {0x20B4, "UAH"},  {0x20B5, "C"},
    {0x20B8, "T"},    {0x20B9, "Rs"},   {0x20BA, "TL"},   {0x20BD, "P"},    {0x20BF, "B"},
    {0x2501, "\xC4"}, {0x2503, "\xB3"}, {0x2504, "\xC4"}, {0x2505, "\xC4"}, {0x2506, "\xB3"},
    {0x2507, "\xB3"}, {0x2508, "\xC4"}, {0x2509, "\xC4"}, {0x250A, "\xB3"}, {0x250B, "\xB3"},
    {0x250D, "\xDA"}, {0x250E, "\xDA"}, {0x250F, "\xDA"}, {0x2511, "\xBF"}, {0x2512, "\xBF"},
    {0x2513, "\xBF"}, {0x2515, "\xC0"}, {0x2516, "\xC0"}, {0x2517, "\xC0"}, {0x2519, "\xD9"},
    {0x251A, "\xD9"}, {0x251B, "\xD9"}, {0x251D, "\xB3"}, {0x251E, "\xC3"}, {0x251F, "\xC3"},
    {0x2520, "\xB3"}, {0x2521, "\xC3"}, {0x2522, "\xC3"}, {0x2523, "\xC3"}, {0x2525, "\xB3"},
    {0x2526, "\xB4"}, {0x2527, "\xB4"}, {0x2528, "\xB3"}, {0x2529, "\xB4"}, {0x252A, "\xB4"},
    {0x252B, "\xB4"}, {0x252D, "\xC2"}, {0x252E, "\xC2"}, {0x252F, "\xC4"}, {0x2530, "\xC4"},
    {0x2531, "\xC2"}, {0x2532, "\xC2"}, {0x2533, "\xC2"}, {0x2535, "\xC1"}, {0x2536, "\xC1"},
    {0x2537, "\xC4"}, {0x2538, "\xC4"}, {0x2539, "\xC1"}, {0x253A, "\xC1"}, {0x253B, "\xC1"},
    {0x253D, "\xB3"}, {0x253E, "\xB3"}, {0x253F, "\xC4"}, {0x2540, "\xC4"}, {0x2541, "\xC4"},
    {0x2542, "\xC4"}, {0x2543, "\xC5"}, {0x2544, "\xC5"}, {0x2545, "\xC5"}, {0x2546, "\xC5"},
    {0x2547, "\xC4"}, {0x2548, "\xC4"}, {0x2549, "\xB3"}, {0x254A, "\xB3"}, {0x254B, "\xC5"},
    {0x254C, "\xC4"}, {0x254D, "\xC4"}, {0x254E, "\xB3"}, {0x254F, "\xB3"}, {0x256D, "\xDA"},
    {0x256E, "\xBF"}, {0x256F, "\xD9"}, {0x2570, "\xC0"}, {0x2571, "?"},    {0x2572, "?"},
    {0x2573, "?"},    {0x2574, "\xC4"}, {0x2575, "\xB3"}, {0x2576, "\xC4"}, {0x2577, "\xB3"},
    {0x2578, "\xC4"}, {0x2579, "\xB3"}, {0x257A, "\xC4"}, {0x257B, "\xB3"},
};

}  // namespace

// lower_bound gives the first entry not below code, which may be the next higher one or the end,
// so both are ruled out before the text is used. U+2026 finds "..."; a code without an entry gives
// "?". The view points into static storage and stays valid after the call.
std::string_view nearest_cp437(char32_t code) {
  const auto at = std::lower_bound(std::begin(kNearest), std::end(kNearest), code,
                                   [](const Nearest& n, char32_t c) { return n.code < c; });
  if (at != std::end(kNearest) && at->code == code) return at->text;
  return "?";
}

char32_t cp437_to_unicode(std::uint8_t byte) {
  if (byte < 32) return kLow[byte];
  // Byte 127 lies between the two tables and has a glyph of its own, unlike the ASCII bytes below
  // it, which are their own code points.
  if (byte == 127) return 0x2302;
  if (byte < 128) return byte;
  return kHigh[byte - 128];
}

// ASCII from 32 to 126 maps to itself; the rest is a linear search of the upper half. U+00E9
// stands at index 2 of kHigh and so gives 0x82. Control characters, 127 and the glyphs of the low
// bytes give nullopt, so a caller that wants to keep controls has to handle them before it asks.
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
  // The gap from U+2028 to U+202F leaves out the line and paragraph separators and the controls of
  // writing direction, which are no visible punctuation.
  if ((code >= 0x2010 && code <= 0x2027) || (code >= 0x2030 && code <= 0x205E))
    return true;                                      // general punctuation
  if (code >= 0x20A0 && code <= 0x20CF) return true;  // currency
  if (code >= 0x2500 && code <= 0x257F) return true;  // box drawing
  // Lets in the CP437 signs outside the ranges above, such as U+221E and U+2248. The codes U+0080
  // to U+009F end here too and are refused, as kHigh has none of them.
  return unicode_to_cp437(code).has_value();
}

// Gives exactly one character for every byte, so columns keep their places. Among the low bytes
// the four arrows keep their direction, 0 is a blank and the others become an asterisk.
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
  // kHighAscii runs parallel to kHigh and must keep its 128 characters in the same order. Byte
  // 0xC4, the single horizontal line, gives index 68, which holds '-'.
  const std::size_t i = byte - 128;
  return i < kHighAscii.size() ? kHighAscii[i] : '?';
}

// The first byte carries the length in its top bits and the highest bits of the code; each later
// byte carries six more. U+20AC takes the three-byte branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C
// give E2 82 AC. The code is not checked, so the caller must pass a valid code point.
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

// Every byte becomes its glyph, controls included: a line feed comes out as U+25D9, not as a line
// break. For text with line ends use cp437_file_text_to_utf8. The reserved size is only the least
// needed, as a glyph can take up to three bytes.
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
      // Controls are below 0x80, so the raw byte is already its own UTF-8 form.
      out += c;
    } else {
      append_utf8(out, cp437_to_unicode(b));
    }
  }
}

// pos must be below the text's size on entry, as the first byte is read without a test. For E2 82
// AC the code grows from 2 to 0x82 to 0x20AC. The decoding is lenient: overlong forms and
// surrogates come back as plain codes, and utf8_length_at is what refuses them.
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
    // The byte that breaks the sequence is not consumed. After E2 82 41, pos stands at 41, so that
    // letter is still read as a character of its own; a text that ends too early stops at its end
    // in the same way.
    if (pos >= text.size() || (static_cast<unsigned char>(text[pos]) & 0xC0) != 0x80) return 0xFFFD;
    code = (code << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
  }
  return code;
}

std::size_t utf8_length_at(std::string_view text, std::size_t pos) {
  std::size_t next = pos;
  const char32_t code = next_utf8(text, next);
  const std::size_t length = next - pos;
  // U+FFFD is both the sign of a decoding error and a real character. Only the bytes EF BF BD
  // spell the real one, so they are told apart by comparing the bytes consumed. Without this test
  // a correctly encoded U+FFFD would count as a bad byte.
  if (code == 0xFFFD && text.substr(pos, length) != "\xEF\xBF\xBD") return 0;
  // Overlong forms and surrogates are not UTF-8.
  if ((length == 2 && code < 0x80) || (length == 3 && code < 0x800) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF)) || (code >= 0xD800 && code <= 0xDFFF))
    return 0;
  return length;
}

// Checks characters one by one, with a fast path for ASCII. Without whole it returns at the first
// problem, so the two beyond_ascii flags then describe the text only up to and including that
// place; with whole they cover all of it, while first still names the earliest problem.
Utf8Scan scan_utf8(std::string_view text, bool whole) {
  Utf8Scan scan;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  for (std::size_t pos = 0; pos < text.size();) {
    // Runs of ASCII are passed 32 bytes at a time.
    if (pos + 32 <= text.size()) {
      std::uint64_t w[4];
      // Copied rather than read through a pointer cast, as pos need not be aligned for 64-bit
      // words. The four words are joined so that one test finds a byte of 128 or more among the
      // 32. If there is one, or fewer than 32 bytes are left, the loop goes on byte by byte and
      // tries again at each step.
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
      // Set before the character is judged: one that is valid UTF-8 but no ordinary text counts
      // here as well, though it is reported as a problem below.
      scan.valid_beyond_ascii = true;
      fits = ordinary_text_character(next_utf8(text, next));
    }
    if (!fits && scan.first == std::string_view::npos) {
      scan.first = pos;
      scan.first_is_byte = length == 0;
      if (!whole) return scan;
    }
    // After a bad byte the scan moves on by one, not by what the decoder consumed, so every byte
    // gets its chance to start a character. In E2 82 41 both E2 and 82 are bad bytes of their own,
    // and 41 is ASCII.
    pos += length > 0 ? length : 1;
  }
  return scan;
}

std::size_t utf8_to_cp437_in_place(char* chars, std::size_t size,
                                   std::vector<CharacterPlace>* places) {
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
    // The whole character is decoded before anything is written, as text views the buffer being
    // overwritten.
    const auto byte = length > 0 ? unicode_to_cp437(next_utf8(text, next)) : std::nullopt;
    const std::size_t from = out;
    if (byte) {
      chars[out++] = static_cast<char>(*byte);
    } else {
      // The nearest text is never longer than the character it stands for.
      const std::string_view nearest =
          length > 0 ? nearest_cp437(next_utf8(text, next = pos)) : "?";
      for (const char c : nearest) chars[out++] = c;
    }
    if (places) {
      places->push_back({static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(pos),
                         static_cast<std::uint8_t>(out - from),
                         static_cast<std::uint8_t>(length > 0 ? length : 1), !byte});
    }
    pos += length > 0 ? length : 1;
  }
  return out;
}

}  // namespace zf
