// UTF-8 text as CP437: the nearest letters of the characters CP437 lacks, and where each
// character beyond ASCII stood before and after.
#include "text/cp437.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zf {
namespace {

// Every character CP437 lacks has a stand-in the conversion can write in place. The stand-in
// never ends a line, ends the text or starts a question's text, so a test's lines are the same
// in its own characters and in CP437. (The stand-ins are of the first 65,536 characters;
// beyond them a few are tried.)
TEST(NearestCp437, EveryStandInFitsInPlaceAndIsPlainText) {
  std::vector<char32_t> codes;
  for (char32_t code = 0x80; code <= 0xFFFF; ++code) {
    if (code < 0xD800 || code > 0xDFFF) codes.push_back(code);
  }
  codes.insert(codes.end(), {0x10000, 0x1F600, 0x10FFFF});
  for (const char32_t code : codes) {
    if (unicode_to_cp437(code)) continue;
    const std::string_view shown = nearest_cp437(code);
    std::string utf8;
    append_utf8(utf8, code);
    ASSERT_FALSE(shown.empty()) << static_cast<unsigned>(code);
    ASSERT_LE(shown.size(), utf8.size()) << static_cast<unsigned>(code);
    for (const char c : shown) {
      const auto b = static_cast<unsigned char>(c);
      ASSERT_TRUE(b >= 32 && b != 127 && c != '\\') << static_cast<unsigned>(code);
    }
  }
}

TEST(Utf8ToCp437, EachCharacterBeyondAsciiIsPlacedBeforeAndAfter) {
  // "Á" (2 bytes, stands as "A"), "é" (2 bytes, CP437 has it), "…" (3 bytes, "..."), a byte
  // that is not UTF-8 ("?").
  std::string text =
      "x\xC3\x81y\xC3\xA9"
      "\xE2\x80\xA6z\xFF";
  std::vector<CharacterPlace> places;
  text.resize(utf8_to_cp437_in_place(text.data(), text.size(), &places));
  EXPECT_EQ(text, "xAy\x82...z?");
  ASSERT_EQ(places.size(), 4u);
  const struct {
    std::uint32_t cp437, utf8;
    unsigned cp437_length, utf8_length;
    bool stand_in;
  } expected[] = {{1, 1, 1, 2, true}, {3, 4, 1, 2, false}, {4, 6, 3, 3, true}, {8, 10, 1, 1, true}};
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].cp437, expected[i].cp437) << i;
    EXPECT_EQ(places[i].utf8, expected[i].utf8) << i;
    EXPECT_EQ(places[i].cp437_length, expected[i].cp437_length) << i;
    EXPECT_EQ(places[i].utf8_length, expected[i].utf8_length) << i;
    EXPECT_EQ(places[i].stand_in, expected[i].stand_in) << i;
  }
}

}  // namespace
}  // namespace zf
