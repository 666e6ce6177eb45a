/*
 * Keeps the session's lines in the order they were first listed, with the byte counts of cut or
 * unfinished writes in maps beside them keyed by the same line, and builds the whole text anew
 * whenever text() is asked for.
 */
#include "files/written_list.hpp"

#include <algorithm>
#include <string>

namespace zf {

void WrittenList::add(const std::string& line) {
  // A repeat calls neither the listener nor on_change_, since the text stays the same.
  if (std::find(lines_.begin(), lines_.end(), line) != lines_.end()) return;
  lines_.push_back(line);
  if (listener_) listener_(line);
  if (on_change_) on_change_();
}

void WrittenList::mark_partial(const std::string& line, std::size_t written, std::size_t of) {
  // The first mark starts from 0 of 0. Marks of 100 of 300 and then 50 of 50 add up to 150 of 350.
  // A mark on a line that was not added is kept, but shows only once the line is listed.
  auto& [so_far, meant] = partial_[line];
  so_far += written;
  meant += of;
  // The run that was cut is now counted in partial_; left here as well, its bytes would be added
  // twice in text().
  writing_.erase(line);
  if (on_change_) on_change_();
}

void WrittenList::mark_writing(const std::string& line, std::size_t written) {
  // Replaces the count where mark_partial adds to it, so the caller passes the run's total so far
  // and not the latest step.
  writing_[line] = written;
  if (on_change_) on_change_();
}

void WrittenList::done_writing(const std::string& line) {
  // Reports a change only if the line was marked, so calling it for a line without an open run
  // does nothing.
  if (writing_.erase(line) != 0 && on_change_) on_change_();
}

std::string WrittenList::text() const {
  std::string out;
  for (const std::string& line : lines_) {
    out += line;
    const auto cut = partial_.find(line);
    const auto open = writing_.find(line);
    if (cut != partial_.end() || open != writing_.end()) {
      // These are copies, so adding the open run below does not alter the stored marks.
      auto [written, of] =
          cut != partial_.end() ? cut->second : std::pair<std::size_t, std::size_t>();
      // An open run adds the same bytes to both sides, which keeps an earlier shortfall as it was:
      // 100 of 300 with 40 open shows 140 of 340 bytes. With no earlier mark it is 40 of 40, shown
      // as just 40 bytes.
      if (open != writing_.end()) {
        written += open->second;
        of += open->second;
      }
      // A run stopped between two of its writes has all it had made there, and still is cut.
      out += " (partial: " + std::to_string(written) +
             (written < of ? " of " + std::to_string(of) : std::string()) + " bytes)";
    }
    out += "\n";
  }
  return out;
}

}  // namespace zf
