#pragma once
// The virtual screen: 25 x 80 cells of a CP437 byte and a PC attribute byte, a cursor and
// the current colours. Every program screen writes only here; a front end presents it.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zf {

inline constexpr int kRows = 25;
inline constexpr int kColumns = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;  // background * 16 + foreground, bit 7 blink
  bool operator==(const Cell&) const = default;
};

// Attribute byte of foreground 0-31 (16-31 blink) on background 0-15 (8-15 show as 0-7).
std::uint8_t make_attribute(int foreground, int background);

class Screen {
 public:
  Screen();

  void clear_screen();
  // Rows 1-25, columns 1-80; returns false (and moves nothing) when outside.
  bool move_cursor(int row, int column);
  void set_colors(int foreground, int background);
  void put_text(std::string_view cp437);
  void end_line();
  // Blanks the rectangle (1-based, inclusive) with the attribute; cursor and colours stay.
  void fill_window(int top, int left, int bottom, int right, std::uint8_t attribute);

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_ > kColumns ? kColumns : column_; }
  // True after a character was written at column 80 of row 25: the next one scrolls.
  bool wrap_pending() const { return column_ > kColumns; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t current_attribute() const { return make_attribute(foreground_, background_); }

  const Cell& cell(int row, int column) const { return cells_[index(row, column)]; }
  // The row's characters (CP437), 80 of them.
  std::string row_text(int row) const;
  // Grows on every change, so a front end can tell whether anything is new.
  std::uint64_t version() const { return version_; }

 private:
  static int index(int row, int column) { return (row - 1) * kColumns + (column - 1); }
  void put_char(std::uint8_t ch);
  void scroll_up();

  std::array<Cell, kRows * kColumns> cells_{};
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  std::uint64_t version_ = 0;
};

}  // namespace zf
