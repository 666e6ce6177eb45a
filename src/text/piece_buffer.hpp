#pragma once
// A growing text made of many short pieces (an exam file's question is a dozen of them): each
// piece copied with a few fixed-size moves instead of a call, the room never zero-filled.
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace zf {

class PieceBuffer {
 public:
  void append(const char* from, std::size_t n) {
    if (n > room_ - size_) grow(n);
    char* const to = data_.get() + size_;
    size_ += n;
    if (n <= 16) {
      copy_up_to_16(to, from, n);
    } else if (n <= 32) {
      move16(to, from);
      move16(to + n - 16, from + n - 16);
    } else if (n <= 64) {
      move16(to, from);
      move16(to + 16, from + 16);
      move16(to + n - 32, from + n - 32);
      move16(to + n - 16, from + n - 16);
    } else {
      copy_long(to, from, n);
    }
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void push_back(char c) {
    if (size_ == room_) grow(1);
    data_[size_++] = c;
  }
  // Room for up to n more bytes at the end, to write in place; advance() keeps what was used.
  char* room_for(std::size_t n) {
    if (n > room_ - size_) grow(n);
    return data_.get() + size_;
  }
  void advance(std::size_t n) { size_ += n; }
  std::string_view view() const { return {data_.get(), size_}; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }

 private:
  // Each copies through a local: the moves read all of a piece before they write.
  static void move16(char* to, const char* from) {
    char bytes[16];
    std::memcpy(bytes, from, 16);
    std::memcpy(to, bytes, 16);
  }
  static void move8(char* to, const char* from) {
    char bytes[8];
    std::memcpy(bytes, from, 8);
    std::memcpy(to, bytes, 8);
  }
  static void move4(char* to, const char* from) {
    char bytes[4];
    std::memcpy(bytes, from, 4);
    std::memcpy(to, bytes, 4);
  }
  // Two moves that overlap in the middle cover any length between one move and two.
  static void copy_up_to_16(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
      move8(to, from);
      move8(to + n - 8, from + n - 8);
    } else if (n >= 4) {
      move4(to, from);
      move4(to + n - 4, from + n - 4);
    } else if (n > 0) {
      const char first = from[0];
      const char middle = from[n / 2];
      const char last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
    }
  }
  // The library's copy for long pieces; out of line, so that the compiler does not put a
  // string instruction in its place, which is slow to start.
  [[gnu::noinline]] static void copy_long(char* to, const char* from, std::size_t n) {
    std::memcpy(to, from, n);
  }
  [[gnu::noinline]] void grow(std::size_t n) {
    std::size_t room = room_ == 0 ? kFirstRoom : room_ * 2;
    while (room - size_ < n) room *= 2;
    std::unique_ptr<char[]> bigger(new char[room]);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    room_ = room;
  }

  static constexpr std::size_t kFirstRoom = 1 << 17;
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t room_ = 0;
};

}  // namespace zf
