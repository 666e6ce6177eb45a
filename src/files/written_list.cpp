#include "files/written_list.hpp"

#include <algorithm>
#include <string>

namespace zf {

void WrittenList::add(const std::string& line) {
  if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) return;
  lines_.push_back(line);
  if (listener_) listener_(line);
}

void WrittenList::mark_partial(const std::string& line, std::size_t written, std::size_t of) {
  auto& [so_far, meant] = partial_[line];
  so_far += written;
  meant += of;
}

std::string WrittenList::text() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    if (const auto it = partial_.find(line); it != partial_.end()) {
      const auto [written, of] = it->second;
      // A run stopped between two of its writes has all it had made there, and still is cut.
      out += " (partial: " + std::to_string(written) +
             (written < of ? " of " + std::to_string(of) : std::string()) + " bytes)";
    }
    out += "\n";
  }
  return out;
}

}  // namespace zf
