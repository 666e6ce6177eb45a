#include "text/piece_buffer.hpp"

#include <gtest/gtest.h>

#include <string>

namespace zf {
namespace {

// Every length of piece, each of the copy's ways (up to 16, 32 and 64 bytes, and longer),
// from every offset of its text, and a buffer that grows several times past its first room.
TEST(PieceBuffer, HoldsThePiecesInOrderWhateverTheirLength) {
  std::string source;
  for (int i = 0; i < 400; ++i) source += static_cast<char>('!' + i % 90);
  PieceBuffer buffer;
  std::string expected;
  for (int round = 0; round < 24; ++round) {
    for (std::size_t n = 0; n <= 200; ++n) {
      const std::size_t from = (n * 7 + static_cast<std::size_t>(round)) % 150;
      buffer.append(source.data() + from, n);
      expected.append(source, from, n);
    }
  }
  ASSERT_GT(expected.size(), std::size_t{1} << 18);
  EXPECT_EQ(buffer.view(), expected);
  buffer.clear();
  EXPECT_TRUE(buffer.empty());
  buffer.append("again");
  EXPECT_EQ(buffer.view(), "again");
}

}  // namespace
}  // namespace zf
