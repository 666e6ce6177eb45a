#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "files/whole_file.hpp"

namespace zf {
namespace {

// Texts of every length around the 32-byte steps, split into two pieces at every place (a CR LF
// may be cut between them), against a count made byte by byte.
TEST(LineEndCountTest, CountsAsAByteByByteCountDoes) {
  std::mt19937 random(3);
  const char bytes[] = {'\r', '\n', 'a', ' ', '\xC3', '\x1b'};
  for (std::size_t size = 0; size < 300; size += size < 70 ? 1 : 37) {
    std::string text(size, 'x');
    for (char& c : text) c = bytes[random() % (random() % 2 ? 2 : 6)];
    ByteSurvey expected;
    for (std::size_t i = 0; i < size; ++i) {
      expected.line_feeds += text[i] == '\n';
      expected.carriage_returns += text[i] == '\r';
      expected.cr_lf_pairs += i + 1 < size && text[i] == '\r' && text[i + 1] == '\n';
      expected.beyond_ascii = expected.beyond_ascii || static_cast<unsigned char>(text[i]) > 127;
    }
    for (std::size_t cut = 0; cut <= size; cut += 1 + size / 9) {
      ByteSurvey s;
      count_line_ends(std::string_view(text).substr(0, cut), s);
      count_line_ends(std::string_view(text).substr(cut), s);
      EXPECT_EQ(s.line_feeds, expected.line_feeds) << size << " " << cut;
      EXPECT_EQ(s.carriage_returns, expected.carriage_returns) << size << " " << cut;
      EXPECT_EQ(s.cr_lf_pairs, expected.cr_lf_pairs) << size << " " << cut;
      EXPECT_EQ(s.beyond_ascii, expected.beyond_ascii) << size << " " << cut;
      EXPECT_EQ(s.carriage_return, expected.carriage_returns > 0) << size << " " << cut;
    }
  }
}

// Counts of more than 255 in one piece: the 8-bit sums are emptied in time.
TEST(LineEndCountTest, LongRunsOfOneLineEnd) {
  for (const std::string& text : {std::string(100000, '\r'), std::string(100000, '\n'), [] {
                                    std::string t;
                                    for (int i = 0; i < 50000; ++i) t += "\r\n";
                                    return t;
                                  }()}) {
    ByteSurvey s;
    count_line_ends(text, s);
    const auto crs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r'));
    const auto lfs = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    EXPECT_EQ(s.carriage_returns, crs);
    EXPECT_EQ(s.line_feeds, lfs);
    EXPECT_EQ(s.cr_lf_pairs, crs == lfs ? crs : 0);
  }
}

}  // namespace
}  // namespace zf
