// How PC attribute bytes look on colour and monochrome terminals.
#include <gtest/gtest.h>

#define NCURSES_NOMACROS
#include <curses.h>

#include <set>
#include <utility>

#include "terminal/curses_palette.hpp"

namespace zf {
namespace {

TEST(CursesPalette, PcColoursBecomeCursesColours) {
  const int expected[16] = {COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
                            COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
                            8 + COLOR_BLACK, 8 + COLOR_BLUE,    8 + COLOR_GREEN,  8 + COLOR_CYAN,
                            8 + COLOR_RED,   8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(curses_colour(pc), expected[pc]) << pc;
}

// Every attribute's pair shows exactly its colours, and white on black is pair 0 (the
// colours curses assumes for blank cells).
TEST(CursesPalette, PairsShowTheirAttributesColours) {
  for (ColourDepth depth : {ColourDepth::kEight, ColourDepth::kSixteen}) {
    const bool sixteen = depth == ColourDepth::kSixteen;
    std::set<int> pairs;
    for (int a = 0; a < 256; ++a) {
      const auto attribute = static_cast<std::uint8_t>(a);
      const CellLook look = look_of(attribute, depth);
      ASSERT_GE(look.pair, 0);
      ASSERT_LT(look.pair, pair_count(depth));
      const int foreground = a & 0x0F;
      const int background = (a >> 4) & 7;
      const PairColours colours = pair_colours(look.pair, depth);
      EXPECT_EQ(colours.foreground, sixteen ? foreground : foreground & 7) << a;
      EXPECT_EQ(colours.background, background) << a;
      EXPECT_EQ(look.bold, !sixteen && foreground >= 8) << a;
      EXPECT_EQ(look.blink, (a & 0x80) != 0) << a;
      EXPECT_FALSE(look.reverse || look.underline || look.hidden) << a;
      pairs.insert(look.pair);
    }
    EXPECT_EQ(static_cast<int>(pairs.size()), pair_count(depth));
    EXPECT_EQ(look_of(0x07, depth).pair, 0);
    EXPECT_EQ(pair_colours(0, depth), (PairColours{7, 0}));
  }
  EXPECT_EQ(pair_count(ColourDepth::kEight), 64);  // what an eight-colour terminal offers
}

TEST(CursesPalette, MonochromeLooks) {
  struct Case {
    std::uint8_t attribute;
    CellLook look;
  };
  const Case cases[] = {
      {0x07, {}},                                 // normal
      {0x70, {.reverse = true}},                  // black on white
      {0xF0, {.blink = true, .reverse = true}},   // blinking black on white
      {0x0F, {.bold = true}},                     // bright white
      {0x17, {}},                                 // white on blue: dark background
      {0x47, {}},                                 // white on red
      {0x01, {.underline = true}},                // blue on black
      {0x09, {.bold = true, .underline = true}},  // light blue on black
      {0x00, {.hidden = true}},                   // black on black
      {0x77, {.reverse = true, .hidden = true}},  // white on white
      {0x71, {.reverse = true}},                  // blue on white
      {0x8E, {.bold = true, .blink = true}},      // blinking yellow
  };
  for (const Case& c : cases) {
    EXPECT_EQ(look_of(c.attribute, ColourDepth::kMonochrome), c.look)
        << std::hex << int{c.attribute};
  }
}

}  // namespace
}  // namespace zf
