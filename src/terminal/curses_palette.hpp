#pragma once
// How a PC attribute byte looks on a terminal: a colour pair and a few video attributes.
// Pair 0 is white on black, so the most common cells need no colour change at all.
#include <cstdint>

namespace zf {

enum class ColourDepth { kMonochrome, kEight, kSixteen };

struct CellLook {
  int pair = 0;
  bool bold = false;  // the bright half on eight colours; bright text in monochrome
  bool blink = false;
  bool reverse = false;    // monochrome: a background lighter than the text
  bool underline = false;  // monochrome: blue text on black, as a monochrome adapter shows it
  bool hidden = false;     // monochrome: text in its own background colour shows as blanks
  bool operator==(const CellLook&) const = default;
};

struct PairColours {
  int foreground;  // PC colour 0-15
  int background;  // PC colour 0-7
  bool operator==(const PairColours&) const = default;
};

CellLook look_of(std::uint8_t attribute, ColourDepth depth);
// Pairs 0 to pair_count - 1 are used; monochrome uses pair 0 only.
int pair_count(ColourDepth depth);
PairColours pair_colours(int pair, ColourDepth depth);
// The curses colour number of a PC colour (8-15 are the bright ones of sixteen colours).
int curses_colour(int pc_colour);

}  // namespace zf
