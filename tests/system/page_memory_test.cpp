/*
 * Fills page-backed buffers of chosen sizes with a pattern and reads it back, then drives the same
 * memory through a vector's growth and shrinking, and checks the zero-byte and overflowing
 * requests.
 */
#include "system/page_memory.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zf {
namespace {

constexpr std::size_t kMegabyte = std::size_t{1} << 20;

// Writes a pattern over every byte and reads it back.
bool holds_every_byte(std::size_t size) {
  auto* at = static_cast<unsigned char*>(allocate_pages(size));
  if (at == nullptr) return false;
  // The low byte of i * 7 is the same at the start of every 4096-byte page; i >> 12 makes
  // neighbouring pages differ, so page 0 starts with 0 and page 1 with 1.
  for (std::size_t i = 0; i < size; ++i) at[i] = static_cast<unsigned char>(i * 7 + (i >> 12));
  bool same = true;
  // A mismatch ends the loop instead of returning, so the buffer is still released.
  for (std::size_t i = 0; i < size && same; ++i)
    same = at[i] == static_cast<unsigned char>(i * 7 + (i >> 12));
  release_pages(at, size);
  return same;
}

TEST(PageMemoryTest, BuffersOnEitherSideOfTheHugePageRulesHoldEveryByte) {
  // Small pages, the first huge size, a short tail after huge pages, a long tail (rounded up).
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{4095}, kMegabyte - 1, kMegabyte, 2 * kMegabyte,
        4 * kMegabyte + 4097, 5 * kMegabyte + 1, 6 * kMegabyte - 1})
    EXPECT_TRUE(holds_every_byte(size)) << size;
}

TEST(PageMemoryTest, NothingIsAllocatedForNoBytes) { EXPECT_EQ(allocate_pages(0), nullptr); }

TEST(PageMemoryTest, AVectorGrowsFromOperatorNewOntoPagesAndKeepsItsElements) {
  std::vector<std::uint64_t, PageAllocator<std::uint64_t>> values;
  // With 8-byte elements this is 393216 + 5, ending 40 bytes past 3 MiB.
  const std::size_t count = 3 * kMegabyte / sizeof(std::uint64_t) + 5;
  for (std::size_t i = 0; i < count; ++i) values.push_back(i * 3);
  ASSERT_EQ(values.size(), count);
  for (std::size_t i = 0; i < count; i += 4099) EXPECT_EQ(values[i], i * 3);
  EXPECT_EQ(values.back(), (count - 1) * 3);
  values.shrink_to_fit();
  values.resize(10);
  // Ten elements need only 80 bytes, so a shrink that is carried out moves them from a large
  // buffer to a tiny one.
  values.shrink_to_fit();
  EXPECT_EQ(values[9], 27u);
}

TEST(PageMemoryTest, AVectorOfMoreThanCanBeCountedIsRefused) {
  PageAllocator<std::uint64_t> allocator;
  // With a 64-bit size_t this asks for 2^62 - 1 elements, whose 8-byte sizes add up to more than
  // size_t holds.
  EXPECT_THROW(static_cast<void>(allocator.allocate(~std::size_t{0} / 4)),
               std::bad_array_new_length);
}

}  // namespace
}  // namespace zf
