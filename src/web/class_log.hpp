#pragma once
// The class's results log on the server: the sessions' rows, each with the student's name in
// its user column, go to the results store; the newest rows are kept for the teacher's page.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/results_store.hpp"

namespace zf {

class ClassLog {
 public:
  // The teacher's page shows at most this many of the newest rows.
  static constexpr std::size_t kShownRows = 500;

  // Reads what the store holds already, so the page shows it too.
  explicit ClassLog(std::unique_ptr<ResultsStore> store);

  // Appends a session's row (CSV) with its user column replaced by name; the row's fields in
  // fields. False, with why, when the row is no row of the log or could not be written.
  bool append(std::string_view row, const std::string& name, std::vector<std::string>& fields,
              std::string& why);
  // The header's fields, then the newest rows.
  const std::vector<std::string>& header() const { return header_; }
  const std::deque<std::vector<std::string>>& rows() const { return rows_; }
  // The whole log as CSV (the header alone when nothing is logged yet).
  std::string csv() const;

 private:
  void keep(std::vector<std::string> fields);

  std::unique_ptr<ResultsStore> store_;
  std::vector<std::string> header_;
  std::deque<std::vector<std::string>> rows_;
};

}  // namespace zf
