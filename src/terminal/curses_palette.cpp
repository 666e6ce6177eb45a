/*
 * Splits a PC attribute byte into curses video attributes and a colour pair number, and turns pair
 * numbers back into colours. look_of and pair_colours share one numbering, background times the
 * number of foregrounds plus foreground, with two indexes swapped, so a change to one must be made
 * to the other.
 */
#include "terminal/curses_palette.hpp"

#define NCURSES_NOMACROS
#include <curses.h>

#include <array>

namespace zf {

namespace {

// PC colour order is blue-green-red in the low bits; curses counts red-green-blue.
constexpr std::array<int, 8> kCursesOf = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

int foregrounds(ColourDepth depth) { return depth == ColourDepth::kSixteen ? 16 : 8; }

// White on black (index 7) trades places with black on black (index 0), so that it is pair 0.
int swap_white_on_black(int index) {
  if (index == 0) return 7;
  if (index == 7) return 0;
  return index;
}

// How light a PC colour 0-7 looks, 0-100.
int lightness(int colour) {
  return 11 * (colour & 1) + 59 * ((colour >> 1) & 1) + 30 * ((colour >> 2) & 1);
}

}  // namespace

CellLook look_of(std::uint8_t attribute, ColourDepth depth) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool bright = (foreground & 8) != 0;
  CellLook look;
  look.blink = (attribute & 0x80) != 0;
  if (depth == ColourDepth::kMonochrome) {
    const int base = foreground & 7;
    // Attribute 0x77 is hidden and reversed, so its blanks still show as a light cell; 0x00 is
    // hidden without reverse and stays dark.
    look.hidden = base == background && !bright;
    look.reverse =
        look.hidden ? lightness(background) >= 50 : lightness(background) > lightness(base);
    look.bold = bright;
    look.underline = base == 1 && background == 0;
    return look;
  }
  const int shown_foreground = depth == ColourDepth::kSixteen ? foreground : foreground & 7;
  look.bold = depth == ColourDepth::kEight && bright;
  // Attribute 0x1E gives 1 * 16 + 14 = pair 30 on sixteen colours, and 1 * 8 + 6 = pair 14 with
  // bold on eight. Swapping twice restores the index, which pair_colours relies on.
  look.pair = swap_white_on_black(background * foregrounds(depth) + shown_foreground);
  return look;
}

int pair_count(ColourDepth depth) {
  return depth == ColourDepth::kMonochrome ? 1 : 8 * foregrounds(depth);
}

PairColours pair_colours(int pair, ColourDepth depth) {
  if (depth == ColourDepth::kMonochrome) return {7, 0};
  const int index = swap_white_on_black(pair);
  return {index % foregrounds(depth), index / foregrounds(depth)};
}

int curses_colour(int pc_colour) {
  return kCursesOf[pc_colour & 7] + ((pc_colour & 8) != 0 ? 8 : 0);
}

}  // namespace zf
