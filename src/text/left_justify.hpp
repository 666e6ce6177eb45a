#pragma once
// Moving a line of a test file to the left within its own length, as the loader takes it:
// its leading blanks go to its end. Inline, as the reader does it for every line.
#include <cstddef>
#include <cstring>

namespace zf {

// The blanks the line of length bytes starts with.
inline std::size_t leading_blanks(const char* line, std::size_t length) {
  std::size_t blanks = 0;
  while (blanks < length && line[blanks] == ' ') ++blanks;
  return blanks;
}

inline void left_justify(char* line, std::size_t length) {
  if (length == 0 || line[0] != ' ') return;
  std::size_t first = 1;
  while (first < length && line[first] == ' ') ++first;
  if (first == length) return;
  const std::size_t kept = length - first;
  if (kept < 16) {
    std::memmove(line, line + first, kept);
  } else {
    // A line is short: it is moved in pieces of 16 bytes rather than by a call. Each piece is
    // read before it is written and lies after all that is written so far; the last piece is
    // read first of all, as the whole pieces may overwrite its start.
    char last[16];
    std::memcpy(last, line + length - 16, 16);
    for (std::size_t i = 0; i + 16 <= kept; i += 16) {
      char piece[16];
      std::memcpy(piece, line + first + i, 16);
      std::memcpy(line + i, piece, 16);
    }
    std::memcpy(line + kept - 16, last, 16);
  }
  for (std::size_t i = kept; i < length; ++i) line[i] = ' ';
}

}  // namespace zf
