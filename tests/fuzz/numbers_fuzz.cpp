// Number conversion and numeric pictures: number_of on any text (checked against the C
// library's reading of the same number), number_text read back by number_of, and
// format_picture on any picture with up to three numbers.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.hpp"
#include "text/text.hpp"

namespace {

bool close_to(double got, double want, double absolute) {
  if (std::isinf(want)) return got == want;
  return std::fabs(got - want) <= absolute + 1e-9 * std::fabs(want);
}

// The numeric part of a text as number_of reads it: blanks, a sign, digits and one point.
void check_number_of(const std::string& text) {
  const double value = zf::number_of(text);
  FUZZ_CHECK(!std::isnan(value));
  std::size_t i = text.find_first_not_of(' ');
  if (i == std::string::npos) i = text.size();
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) number += text[i++];
  bool point = false;
  bool digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
    number += c;
  }
  if (!digits) {
    FUZZ_CHECK(value == 0);
    return;
  }
  const double want = std::strtod(number.c_str(), nullptr);
  // Values far below any the program meets may differ in their last digits.
  const double tiny = 1e-300;
  if (!close_to(value, want, tiny)) {
    std::fprintf(stderr, "number_of(\"%s\") is %.17g, want %.17g\n", number.c_str(), value, want);
    FUZZ_CHECK(close_to(value, want, tiny));
  }
}

void check_number_text(double x) {
  const std::string text = zf::number_text(x);
  FUZZ_CHECK(text.size() >= 2);
  FUZZ_CHECK(text[0] == (x < 0 ? '-' : ' '));
  const double back = zf::number_of(text);
  const double magnitude = std::fabs(x);
  if (magnitude == std::floor(magnitude) && magnitude < 1e15) {
    FUZZ_CHECK(back == x);
    FUZZ_CHECK(text.find_first_not_of("0123456789", 1) == std::string::npos);
  } else if (magnitude >= 1e-4 && magnitude < 1e6) {
    // Seven significant digits.
    FUZZ_CHECK(std::fabs(back - x) <= 5e-7 * magnitude);
  }
}

double some_number(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return in.ConsumeIntegralInRange<int>(-1000, 1000);
    case 1:
      return in.ConsumeIntegralInRange<std::int64_t>(-999999999999999, 999999999999999);
    case 2:
      return in.ConsumeFloatingPointInRange<double>(-1000, 1000);
    case 3:  // thousandths, 0 giving a negative zero
      return -(in.ConsumeIntegralInRange<int>(-1000, 1000) / 1000.0);
    case 4:
      return in.ConsumeFloatingPoint<double>();
    default: {
      const double odd[] = {std::numeric_limits<double>::quiet_NaN(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            0.5,
                            -0.5,
                            0.05,
                            -0.05};
      return odd[in.ConsumeIntegralInRange<std::size_t>(0, std::size(odd) - 1)];
    }
  }
}

struct Field {
  std::size_t at;
  std::size_t width;
  int decimals;
  bool point;
};

// The numeric fields of a picture: runs of "#" with at most one "." in them or at their end.
std::vector<Field> fields_of(const std::string& picture) {
  std::vector<Field> fields;
  std::size_t i = 0;
  while (i < picture.size()) {
    if (picture[i] != '#') {
      ++i;
      continue;
    }
    Field f{i, 0, 0, false};
    while (i < picture.size() && (picture[i] == '#' || (picture[i] == '.' && !f.point))) {
      if (picture[i] == '.') {
        f.point = true;
      } else if (f.point) {
        ++f.decimals;
      }
      ++i;
    }
    f.width = i - f.at;
    fields.push_back(f);
  }
  return fields;
}

// True when the rounded value surely fits the field without its leading zero.
bool surely_fits(const Field& f, double value) {
  if (!std::isfinite(value)) return false;
  const int whole_digits =
      static_cast<int>(f.width) - f.decimals - (f.point ? 1 : 0) - (value < 0 ? 1 : 0);
  if (whole_digits < 0) return false;
  return std::fabs(value) + std::pow(10.0, -f.decimals) < std::pow(10.0, whole_digits);
}

std::string picture_of(const std::string& picture, const std::vector<double>& numbers) {
  switch (numbers.size()) {
    case 0:
      return zf::format_picture(picture, {});
    case 1:
      return zf::format_picture(picture, {numbers[0]});
    case 2:
      return zf::format_picture(picture, {numbers[0], numbers[1]});
    default:
      return zf::format_picture(picture, {numbers[0], numbers[1], numbers[2]});
  }
}

void check_picture(const std::string& picture, const std::vector<double>& numbers) {
  const std::string out = picture_of(picture, numbers);
  // A negative zero is shown as zero.
  if (std::any_of(numbers.begin(), numbers.end(),
                  [](double n) { return n == 0 && std::signbit(n); })) {
    std::vector<double> zeros = numbers;
    for (double& n : zeros) n = n == 0 ? 0.0 : n;
    if (out != picture_of(picture, zeros)) {
      std::fprintf(stderr, "picture \"%s\" gives \"%s\" for a negative zero, \"%s\" for zero\n",
                   picture.c_str(), out.c_str(), picture_of(picture, zeros).c_str());
      FUZZ_CHECK(out == picture_of(picture, zeros));
    }
  }
  const std::vector<Field> fields = fields_of(picture);
  auto value_of = [&](std::size_t k) { return k < numbers.size() ? numbers[k] : 0.0; };
  bool all_fit = true;
  for (std::size_t k = 0; k < fields.size(); ++k)
    all_fit = all_fit && surely_fits(fields[k], value_of(k));
  if (all_fit && out.size() != picture.size()) {
    std::fprintf(stderr, "picture \"%s\" gives \"%s\" for", picture.c_str(), out.c_str());
    for (const double n : numbers) std::fprintf(stderr, " %.17g", n);
    std::fprintf(stderr, "\n");
    FUZZ_CHECK(out.size() == picture.size());
  }
  FUZZ_CHECK(out.size() >= picture.size());
  if (out.size() != picture.size()) return;

  // Nothing overflowed: fixed text in place, each field the rounded value right-aligned.
  std::size_t k = 0;
  for (std::size_t i = 0; i < picture.size();) {
    if (k < fields.size() && fields[k].at == i) {
      const Field& f = fields[k];
      const std::string text = out.substr(f.at, f.width);
      FUZZ_CHECK(text.back() != ' ');
      // Beyond 15 digits a double's printed digits are no longer the number's own.
      const double value = value_of(k);
      if (std::fabs(value) < 1e15) {
        const double step = std::pow(10.0, -f.decimals);
        const bool point_in_place = !f.point || text.find('.') == text.size() - 1 - f.decimals;
        if (!point_in_place || !close_to(zf::number_of(text), value, step / 2)) {
          std::fprintf(stderr, "field %zu \"%s\" for %.17g\n", k, text.c_str(), value);
          FUZZ_CHECK(point_in_place);
          FUZZ_CHECK(close_to(zf::number_of(text), value, step / 2));
        }
      }
      i += f.width;
      ++k;
    } else {
      FUZZ_CHECK(out[i] == picture[i]);
      ++i;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider in(data, size);
  check_number_of(in.ConsumeRandomLengthString(size));
  check_number_text(some_number(in));
  std::vector<double> numbers(in.ConsumeIntegralInRange(0, 3));
  for (double& n : numbers) n = some_number(in);
  check_picture(in.ConsumeRemainingBytesAsString(), numbers);
  return 0;
}
