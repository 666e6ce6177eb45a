#pragma once
// Text helpers every screen relies on: number conversion, searching, upper case and the
// numeric pictures of lines that mix fixed text and numbers.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

// Numeric value of the text: leading blanks, an optional sign, digits and one point; stops at
// the first other character; no digits gives 0 ("1512-13" is 1512, "c1460" is 0).
double number_of(std::string_view text);

// The text of put_number without its trailing blank: a sign position, then the digits.
std::string number_text(double x);

// 1-based position of pattern in text; 0 when absent or text is empty; 1 for an empty pattern.
int find_text(std::string_view text, std::string_view pattern);

// The text without its leading and trailing blanks, as a view of it.
inline std::string_view blank_trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && text[first] == ' ') ++first;
  while (end > first && text[end - 1] == ' ') --end;
  return text.substr(first, end - first);
}

// a-z to A-Z plus the seven accented letters of the PC character set that have capitals.
std::string upper_case(std::string_view text);
// One character as upper_case raises it.
inline char upper_case_char(char c) {
  const auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  switch (u) {
    case 132:
      return static_cast<char>(142);
    case 148:
      return static_cast<char>(153);
    case 129:
      return static_cast<char>(154);
    case 130:
      return static_cast<char>(144);
    case 164:
      return static_cast<char>(165);
    case 134:
      return static_cast<char>(143);
    case 135:
      return static_cast<char>(128);
    default:
      return c;
  }
}

// Fills each run of "#" (with at most one ".") with the next number, right-aligned and
// rounded; other characters are copied. A number too wide for its field is shown whole
// behind a "%".
std::string format_picture(std::string_view picture, std::initializer_list<double> numbers);

// Pads with blanks or cuts to exactly width characters.
std::string fit_text(std::string_view text, std::size_t width);

// Words of the text in lines of at most width characters; a longer word is cut.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width);

}  // namespace zf
