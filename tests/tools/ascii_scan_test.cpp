#include "tools/ascii_scan.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zf {
namespace {

// Every length up to past two sixteen-byte blocks, with the odd byte at every place: the wide
// steps, the last overlapping block and the short tail all see it.
TEST(AsciiScan, AnOddByteOrTwoBlanksAnywhereIsSeen) {
  const std::string odd[] = {"\\", "<", "&", "*", "\t", "\n", "\x01", "\x1f", "\x7f", "\xc3\xa9",
                             "\x80", "\xff", "  "};
  for (std::size_t length = 1; length <= 40; ++length) {
    const std::string plain(length, 'a');
    EXPECT_TRUE(stands_as_is(plain)) << length;
    EXPECT_TRUE(ascii_scan::stands_as_is_by_eights(plain)) << length;
    for (std::size_t at = 0; at < length; ++at) {
      for (const std::string& o : odd) {
        std::string text = plain;
        text.replace(at, std::min(o.size(), length - at), o);
        if (text.size() > length) text.resize(length);
        if (o == "  " && at + 1 == length) continue;  // one blank only: not two
        EXPECT_FALSE(stands_as_is(text)) << length << " " << at << " " << std::hex
                                         << static_cast<int>(static_cast<unsigned char>(o[0]));
        EXPECT_FALSE(ascii_scan::stands_as_is_by_eights(text)) << length << " " << at;
      }
    }
  }
}

TEST(AsciiScan, SingleBlanksAndGiftMarksStand) {
  const char* const stand[] = {"",
                               " ",
                               "a b",
                               " Which explorer reached Quebec? ",
                               "::Q1:: Who? {=Cartier #right ~Cabot ~Hudson ####see 3}",
                               "x y x y x y x y x y x y x y x y x y x y x y x y",
                               "%50%x [plain] a-b_c.d,e;f!g?h(i)j'k\"l/m|n^o`p$q@r+s"};
  for (const char* text : stand) {
    EXPECT_TRUE(stands_as_is(text)) << text;
    EXPECT_TRUE(ascii_scan::stands_as_is_by_eights(text)) << text;
  }
  // Two blanks at every pair of places, across the edges of the sixteen-byte blocks too.
  for (std::size_t at = 0; at + 1 < 40; ++at) {
    std::string text(40, 'b');
    text[at] = ' ';
    text[at + 1] = ' ';
    EXPECT_FALSE(stands_as_is(text)) << at;
    EXPECT_FALSE(ascii_scan::stands_as_is_by_eights(text)) << at;
    text[at + 1] = 'c';
    EXPECT_TRUE(stands_as_is(text)) << at;
    EXPECT_TRUE(ascii_scan::stands_as_is_by_eights(text)) << at;
  }
}

TEST(AsciiScan, FindEitherFindsTheFirstOfTwoBytes) {
  struct Case {
    std::string text;
    std::size_t from;
    std::size_t at;
  };
  const Case cases[] = {
      {"", 0, std::string::npos},
      {"abc", 0, std::string::npos},
      {"=", 0, 0},
      {"abcdefgh~", 0, 8},
      {"abcdefg=~", 0, 7},
      {"~bcdefghijklmnop=", 1, 16},
      {"a=b~c", 2, 3},
      {"\xbd\xfe=~", 0, 2},  // bytes near "=" and "~" are no match
      {"abcdefghijklmnopqrstuvwxyz", 3, std::string::npos},
  };
  for (const Case& c : cases) EXPECT_EQ(find_either(c.text, '=', '~', c.from), c.at) << c.text;
  // Against a plain search at every place of a longer text.
  std::string text;
  for (int i = 0; i < 200; ++i) text += static_cast<char>(i % 7 == 0 ? '~' : (i % 11 == 0 ? '=' : 'a' + i % 26));
  for (std::size_t from = 0; from <= text.size(); ++from)
    EXPECT_EQ(find_either(text, '=', '~', from), text.find_first_of("=~", from)) << from;
}

}  // namespace
}  // namespace zf
