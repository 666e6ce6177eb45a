#pragma once
// Large buffers straight from the kernel, which zeroes fresh pages itself (nothing is filled
// here), and a buffer of a megabyte or more is laid on huge pages where the system has them, so a
// few megabytes cost a few page faults instead of a thousand. A tail of at least half a huge page
// takes a whole one (at most 1 MB more); a shorter tail stays on small pages.
#include <cstddef>
#include <limits>
#include <new>

namespace zf {

// Room for size bytes (size > 0), or nullptr when it cannot be had. Release it with the same
// size.
void* allocate_pages(std::size_t size);
void release_pages(void* at, std::size_t size);

// For a vector of a megabyte or more (the lines of a large test file); a smaller one comes from
// operator new as usual.
template <class T>
struct PageAllocator {
  using value_type = T;
  static constexpr std::size_t kFromPages = std::size_t{1} << 20;

  PageAllocator() = default;
  template <class U>
  PageAllocator(const PageAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<std::size_t>::max() / sizeof(T)) throw std::bad_array_new_length();
    const std::size_t size = n * sizeof(T);
    if (size < kFromPages) return static_cast<T*>(::operator new(size));
    void* at = allocate_pages(size);
    if (at == nullptr) throw std::bad_alloc();
    return static_cast<T*>(at);
  }
  void deallocate(T* at, std::size_t n) noexcept {
    const std::size_t size = n * sizeof(T);
    if (size < kFromPages) {
      ::operator delete(at);
    } else {
      release_pages(at, size);
    }
  }
  template <class U>
  bool operator==(const PageAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace zf
