#include "system/page_memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>

namespace zf {

namespace {

// Under AddressSanitizer the bytes come from the allocator, so a read past them is caught.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kFromAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kFromAllocator = true;
#else
constexpr bool kFromAllocator = false;
#endif
#else
constexpr bool kFromAllocator = false;
#endif

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::size_t kHugeFrom = kHugePage / 2;

std::size_t small_page() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

// What is kept mapped for size bytes: whole huge pages when the tail past the last one is at
// least half a huge page, else whole small pages.
std::size_t kept_for(std::size_t size) {
  if (size >= kHugeFrom && size % kHugePage >= kHugeFrom)
    return (size + kHugePage - 1) / kHugePage * kHugePage;
  const std::size_t page = small_page();
  return (size + page - 1) / page * page;
}

}  // namespace

void* allocate_pages(std::size_t size) {
  if (size == 0) return nullptr;
  if (kFromAllocator) return new (std::nothrow) char[size];
  const bool huge = size >= kHugeFrom;
  const std::size_t kept = kept_for(size);
  // A huge buffer starts on a huge page boundary, so all of it but a short tail can be huge.
  const std::size_t asked = huge ? kept + kHugePage : kept;
  void* at = ::mmap(nullptr, asked, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) return nullptr;
  auto* start = static_cast<char*>(at);
  if (huge) {
    const auto address = reinterpret_cast<std::uintptr_t>(start);
    const std::size_t head = (kHugePage - address % kHugePage) % kHugePage;
    if (head > 0) ::munmap(start, head);
    start += head;
    const std::size_t tail = asked - head - kept;
    if (tail > 0) ::munmap(start + kept, tail);
    ::madvise(start, kept, MADV_HUGEPAGE);
  }
  return start;
}

void release_pages(void* at, std::size_t size) {
  if (at == nullptr) return;
  if (kFromAllocator) {
    delete[] static_cast<char*>(at);
  } else {
    ::munmap(at, kept_for(size));
  }
}

}  // namespace zf
