#pragma once
// What the session left behind: every file written and every print job sent, one line each,
// listed on standard error once the terminal is given back. The printer back ends and the
// file table report into it.
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace zf {

class WrittenList {
 public:
  // A file's path or a job's name; a line already listed is not listed again.
  void add(const std::string& line);
  // Called with each line as it is first listed (a classroom session announces its files).
  void set_listener(std::function<void(const std::string&)> listener) {
    listener_ = std::move(listener);
  }
  // The listed line holds only part of what was meant for it: it is shown with
  // "(partial: WRITTEN of OF bytes)", or "(partial: WRITTEN bytes)" when all OF bytes made so
  // far went there; a second mark adds to the first.
  void mark_partial(const std::string& line, std::size_t written, std::size_t of);
  // A run is being written to the listed line: until done_writing it shows as partial too,
  // with the bytes it has put there so far (what a signal that ends the program would leave).
  void mark_writing(const std::string& line, std::size_t written);
  void done_writing(const std::string& line);
  // Called after every change of text(): a line listed, a mark set or taken off.
  void set_on_change(std::function<void()> on_change) { on_change_ = std::move(on_change); }
  // The lines, each ended by a newline; empty when nothing was written.
  std::string text() const;

 private:
  std::vector<std::string> lines_;
  std::function<void(const std::string&)> listener_;
  std::map<std::string, std::pair<std::size_t, std::size_t>> partial_;  // written, of
  std::map<std::string, std::size_t> writing_;  // the bytes of the run being written
  std::function<void()> on_change_;
};

}  // namespace zf
