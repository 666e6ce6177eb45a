/*
 * Reads numbers out of text, writes them back as text, and searches, raises, pads and wraps
 * strings. Nothing is kept between calls, and widths count bytes, one to a character.
 * format_picture cuts a picture into fields and gives each to format_field, which rounds the value
 * itself before printing, so that the rounding of halves is not left to snprintf.
 */
#include "text/text.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "text/rounding.hpp"

namespace zf {

double number_of(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  double value = 0;
  double scale = 0.1;  // worth of the next digit after the point
  bool point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      if (!point) {
        value = value * 10 + (c - '0');
      } else {
        value += (c - '0') * scale;
        scale /= 10;
      }
    } else if (c == '.' && !point) {
      point = true;
    } else {
      // A second point or an exponent ends the number as well: "1.2.3" gives 1.2 and "1e3" gives
      // 1.
      break;
    }
  }
  return negative ? -value : value;
}

std::string number_text(double x) {
  std::string sign = x < 0 ? "-" : " ";
  const double magnitude = std::fabs(x);
  char buffer[64];
  // Whole numbers below 1e15 keep all their digits; "%.7g" would show 12345678 as 1.234568e+07.
  if (magnitude == std::floor(magnitude) && magnitude < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return sign + buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.7g", magnitude);
  std::string digits = buffer;
  if (digits.size() > 1 && digits[0] == '0' && digits[1] == '.') digits.erase(0, 1);
  return sign + digits;
}

int find_text(std::string_view text, std::string_view pattern) {
  // An empty text is tested first, so two empty strings give 0 and not 1.
  if (text.empty()) return 0;
  if (pattern.empty()) return 1;
  const auto at = text.find(pattern);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string upper_case(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_case_char(c);
  return out;
}

namespace {

std::string format_field(double value, int width, int decimals, bool point) {
  // Halves round away from zero, as the pictures always have; a zero has no sign.
  const double scale = power_of_ten(decimals);
  // 0.125 with two decimals becomes 12.5, then 13, then 0.13, where snprintf alone would print
  // 0.12.
  double rounded = round_half_away(value * scale) / scale;
  // A large value times scale can overflow to infinity; the value is then printed unrounded.
  if (!std::isfinite(rounded)) rounded = value;
  // Minus zero equals 0 too, so this replaces it: -0.001 with two decimals prints 0.00, not -0.00.
  if (rounded == 0) rounded = 0;
  const int size = std::snprintf(nullptr, 0, "%.*f", decimals, rounded);
  std::string digits(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  std::snprintf(digits.data(), digits.size() + 1, "%.*f", decimals, rounded);
  if (point && decimals == 0) digits += '.';
  if (static_cast<int>(digits.size()) > width) {
    // A value below 1 drops its leading zero before it overflows the field.
    if (digits.rfind("0.", 0) == 0) digits.erase(0, 1);
    // -0.5 in "#.#" is one character too long and becomes "-.5"; the zero stands behind the sign.
    if (digits.rfind("-0.", 0) == 0) digits.erase(1, 1);
  }
  if (static_cast<int>(digits.size()) > width) return "%" + digits;
  return std::string(width - digits.size(), ' ') + digits;
}

}  // namespace

std::string format_picture(std::string_view picture, std::initializer_list<double> numbers) {
  std::vector<double> values(numbers);
  std::size_t next = 0;
  std::string out;
  std::size_t i = 0;
  while (i < picture.size()) {
    if (picture[i] != '#') {
      out += picture[i++];
      continue;
    }
    int width = 0;
    int decimals = 0;
    bool point = false;
    // A second point ends the field: "#.#.#" is a field, a copied point and another field.
    while (i < picture.size() && (picture[i] == '#' || (picture[i] == '.' && !point))) {
      if (picture[i] == '.') {
        point = true;
      } else if (point) {
        ++decimals;
      }
      ++width;
      ++i;
    }
    // Fields beyond the numbers given show 0; numbers beyond the fields are dropped.
    const double value = next < values.size() ? values[next++] : 0.0;
    out += format_field(value, width, decimals, point);
  }
  return out;
}

std::string fit_text(std::string_view text, std::size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

// A word that does not fit the line begun sends that line off and is tried again on an empty one;
// only there is it cut. With width 4, "ab cdefgh" gives "ab", "cdef" and "gh". The width has to be
// at least 1, or a cut would take nothing off the word.
std::vector<std::string> wrap_words(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const auto end = std::min(text.find(' ', at), text.size());
    std::string_view word = text.substr(at, end - at);
    at = end + 1;
    while (!word.empty()) {
      if (!line.empty() && line.size() + 1 + word.size() <= width) {
        line += ' ';
        line += word;
        word = {};
      } else if (line.empty() && word.size() <= width) {
        line = word;
        word = {};
      } else if (line.empty()) {
        lines.emplace_back(word.substr(0, width));
        word.remove_prefix(width);
      } else {
        lines.push_back(std::move(line));
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

}  // namespace zf
