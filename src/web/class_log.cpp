/*
 * Keeps the class's results: a row is checked, written to the store and then held in memory, where
 * the newest kShownRows stay. The constructor fills the memory from the store, append() adds to
 * both, and csv() reads the store again, so a download is not cut to the rows in memory.
 */
#include "web/class_log.hpp"

#include "files/csv.hpp"
#include "frame/results_log.hpp"

namespace zf {

namespace {

constexpr std::size_t kUserColumn = 1;

std::vector<std::string> header_fields() {
  CsvReader reader(kResultsHeader);
  CsvRecord record;
  reader.next(record);
  return record.fields;
}

}  // namespace

ClassLog::ClassLog(std::unique_ptr<ResultsStore> store)
    : store_(std::move(store)), header_(header_fields()) {
  std::string text;
  std::string why;
  if (!store_->read_all(text, why)) return;
  CsvReader reader(text);
  CsvRecord record;
  bool first = true;
  while (reader.next(record)) {
    // Only the first record can be the header; a later one equal to it is kept as a row.
    const bool is_header = first && record.fields == header_;
    first = false;
    if (record.error.empty() && !is_header) keep(std::move(record.fields));
  }
}

void ClassLog::keep(std::vector<std::string> fields) {
  rows_.push_back(std::move(fields));
  if (rows_.size() > kShownRows) rows_.pop_front();
}

bool ClassLog::append(std::string_view row, const std::string& name,
                      std::vector<std::string>& fields, std::string& why) {
  CsvReader reader(row);
  CsvRecord record;
  if (!reader.next(record) || !record.error.empty() || record.fields.size() != header_.size()) {
    why = "not a row of the results log";
    return false;
  }
  record.fields[kUserColumn] = name;
  // The store comes first: a row that could not be written must not appear in rows_.
  if (!store_->append(kResultsHeader, csv_row(record.fields), why)) return false;
  fields = record.fields;
  keep(std::move(record.fields));
  return true;
}

std::string ClassLog::csv() const {
  std::string text;
  std::string why;
  if (store_->read_all(text, why) && !text.empty()) return text;
  return kResultsHeader;
}

}  // namespace zf
