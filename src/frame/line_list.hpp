#pragma once
// A list of lines held as places in one text: what the loaded test gives for a question's text
// lines and choices, without a string per line.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace zf {

// The lines of one question, each a view of the loaded test's text.
class LineList {
 public:
  // A line's start in the text in the upper bits, its length (at most 255) in the lowest 8,
  // and in the 8 above them the leading blanks still to be moved to its end.
  using Place = std::uint64_t;
  static Place place(std::size_t start, std::size_t length, std::size_t blanks) {
    return Place{start} << 16 | (blanks & 0xFF) << 8 | (length & 0xFF);
  }
  static std::size_t start(Place p) { return static_cast<std::size_t>(p >> 16); }
  static std::size_t length(Place p) { return static_cast<std::size_t>(p & 0xFF); }
  static std::size_t blanks(Place p) { return static_cast<std::size_t>(p >> 8 & 0xFF); }
  static std::string_view view(std::string_view text, Place p) {
    return text.substr(start(p), length(p));
  }

  class iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    iterator() = default;
    iterator(std::string_view text, const Place* at) : text_(text), at_(at) {}
    std::string_view operator*() const { return view(text_, *at_); }
    iterator& operator++() {
      ++at_;
      return *this;
    }
    iterator operator++(int) {
      iterator before = *this;
      ++at_;
      return before;
    }
    bool operator==(const iterator& other) const { return at_ == other.at_; }

   private:
    std::string_view text_;
    const Place* at_ = nullptr;
  };

  LineList(std::string_view text, const Place* first, std::size_t count)
      : text_(text), first_(first), count_(count) {}
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  std::string_view operator[](std::size_t i) const { return view(text_, first_[i]); }
  iterator begin() const { return {text_, first_}; }
  iterator end() const { return {text_, first_ + count_}; }

 private:
  std::string_view text_;
  const Place* first_;
  std::size_t count_;
};

}  // namespace zf
