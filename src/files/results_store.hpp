#pragma once
// Where the results log's rows go. A run at the terminal appends to a CSV file; a classroom
// server appends its sessions' rows to its own log, and a district could put a store shared by
// several servers behind the same two calls.
#include <memory>
#include <string>
#include <string_view>

namespace zf {

class ResultsStore {
 public:
  virtual ~ResultsStore() = default;
  // Appends one CSV row (ended by CR LF); header goes in front when the log is new. False,
  // with a short reason in why, when the row could not be written whole.
  virtual bool append(std::string_view header, std::string_view row, std::string& why) = 0;
  // The whole log as CSV text, empty when nothing is logged yet; false with why when it cannot
  // be read.
  virtual bool read_all(std::string& text, std::string& why) const = 0;
};

// The log as a CSV file at path, appended to as append_log_row does.
std::unique_ptr<ResultsStore> make_file_results_store(std::string path);

}  // namespace zf
