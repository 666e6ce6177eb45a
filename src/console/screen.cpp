/*
 * Keeps the cell grid, cursor and colours that text output works on. put_text sends its bytes one
 * by one through put_char, which wraps and scrolls, then settles the cursor and raises the version
 * once for the whole string. Colours become an attribute at the moment a cell is written, so
 * changing them later leaves the cells already on the screen alone.
 */
#include "console/screen.hpp"

#include <algorithm>

namespace zf {

std::uint8_t make_attribute(int foreground, int background) {
  const int fg = foreground & 15;
  const bool blink = (foreground & 16) != 0;
  const int bg = background & 7;
  // Foreground 20 on background 1 gives 0x80 | 0x10 | 4 = 0x94.
  return static_cast<std::uint8_t>((blink ? 0x80 : 0) | (bg << 4) | fg);
}

Screen::Screen() { clear_screen(); }

void Screen::clear_screen() {
  const Cell blank{' ', current_attribute()};
  cells_.fill(blank);
  row_ = 1;
  column_ = 1;
  ++version_;
}

bool Screen::move_cursor(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) return false;
  row_ = row;
  column_ = column;
  return true;
}

void Screen::set_colors(int foreground, int background) {
  foreground_ = std::clamp(foreground, 0, 31);
  background_ = std::clamp(background, 0, 15);
}

void Screen::scroll_up() {
  // The target starts before the source, so a forward copy is right although the two ranges
  // overlap.
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  const Cell blank{' ', current_attribute()};
  std::fill(cells_.end() - kColumns, cells_.end(), blank);
}

void Screen::put_char(std::uint8_t ch) {
  // Column 81 stands for a wrap still owed. It is settled before the character is placed, so index
  // never gets a column past 80 here.
  if (column_ > kColumns) {
    column_ = 1;
    if (row_ == kRows) {
      scroll_up();
    } else {
      ++row_;
    }
  }
  cells_[index(row_, column_)] = Cell{ch, current_attribute()};
  ++column_;
}

void Screen::put_text(std::string_view cp437) {
  if (cp437.empty()) return;
  for (char c : cp437) put_char(static_cast<std::uint8_t>(c));
  // A full row moves the cursor on at once, except on row 25: only the next character
  // written there scrolls the screen.
  if (column_ > kColumns && row_ < kRows) {
    column_ = 1;
    ++row_;
  }
  ++version_;
}

void Screen::end_line() {
  column_ = 1;  // also ends a wrap still pending on row 25
  if (row_ == kRows) {
    scroll_up();
    ++version_;
  } else {
    ++row_;
  }
}

void Screen::fill_window(int top, int left, int bottom, int right, std::uint8_t attribute) {
  // Each edge moves to the nearest row or column on the screen: a window from row 20 to 30 blanks
  // rows 20 to 25.
  top = std::clamp(top, 1, kRows);
  bottom = std::clamp(bottom, 1, kRows);
  left = std::clamp(left, 1, kColumns);
  right = std::clamp(right, 1, kColumns);
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) cells_[index(r, c)] = Cell{' ', attribute};
  }
  ++version_;
}

std::string Screen::row_text(int row) const {
  std::string text(kColumns, ' ');
  for (int c = 1; c <= kColumns; ++c) text[c - 1] = static_cast<char>(cell(row, c).ch);
  return text;
}

}  // namespace zf
