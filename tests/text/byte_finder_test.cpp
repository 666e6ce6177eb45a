#include "text/byte_finder.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace zf {
namespace {

std::size_t first_at(const std::string& text, std::size_t from, std::size_t limit, char byte) {
  const auto at = std::find(text.begin() + static_cast<std::ptrdiff_t>(from),
                            text.begin() + static_cast<std::ptrdiff_t>(limit), byte);
  return static_cast<std::size_t>(at - text.begin());
}

// Texts of every length around the 64-byte blocks, searched front to back as a reader does:
// each search starts past the last one found and stops at a limit of its own.
TEST(ByteFinderTest, FindsWhatASearchOfEachRangeFinds) {
  std::mt19937 random(7);
  for (std::size_t size : {1, 2, 63, 64, 65, 127, 128, 129, 200, 1000, 4096}) {
    for (int density : {1, 5, 40, 300}) {
      std::string text(size, 'x');
      for (char& c : text)
        c = random() % density == 0 ? '\r' : static_cast<char>('a' + random() % 26);
      ByteFinder finder(text.data(), text.size(), '\r');
      std::size_t from = 0;
      while (from < size) {
        const std::size_t limit = std::min(size, from + 1 + random() % 300);
        const std::size_t at = finder.find(from, limit);
        ASSERT_EQ(at, first_at(text, from, limit, '\r')) << size << " " << density << " " << from;
        from = at + 1 + random() % 3;
      }
    }
  }
}

// The reader moves the bytes of each line it has found within that line: nothing before the
// place a search starts from may be taken for what comes after it.
TEST(ByteFinderTest, BytesChangedBeforeASearchDoNotCount) {
  std::string text = std::string(10, 'a') + "\n" + std::string(100, 'b') + "\n";
  ByteFinder finder(text.data(), text.size(), '\n');
  EXPECT_EQ(finder.find(0, text.size()), 10u);
  text[5] = '\n';  // in the block the finder has marked
  EXPECT_EQ(finder.find(11, text.size()), 111u);
  EXPECT_EQ(finder.find(11, 111), 111u);  // none before the limit: the limit
  EXPECT_EQ(finder.find(112, 112), 112u);
}

}  // namespace
}  // namespace zf
