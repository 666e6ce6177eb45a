#pragma once
// number_text and numeric picture fields for whole numbers, without floating-point
// formatting: the loader and the forms write several for every question.
#include <string>

namespace zf {

// As number_text: a sign position (blank or "-"), then the digits.
inline std::string whole_number_text(long long n) {
  std::string text(1, n < 0 ? '-' : ' ');
  text += std::to_string(n < 0 ? -n : n);
  return text;
}

// As a picture field of width "#": right-aligned; a number too wide is shown whole behind a
// "%".
inline std::string whole_number_field(long long n, std::size_t width) {
  std::string digits = std::to_string(n);
  if (digits.size() > width) return "%" + digits;
  digits.insert(0, width - digits.size(), ' ');
  return digits;
}

}  // namespace zf
