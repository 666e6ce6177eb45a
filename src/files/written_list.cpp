#include "files/written_list.hpp"

#include <algorithm>

namespace zf {

void WrittenList::add(const std::string& line) {
  if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) return;
  lines_.push_back(line);
  if (listener_) listener_(line);
}

std::string WrittenList::text() const {
  std::string out;
  for (const std::string& line : lines_) out += line + "\n";
  return out;
}

}  // namespace zf
