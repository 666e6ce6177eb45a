/*
 * Keeps the results log in one CSV file, with no handle or text held between calls: each append
 * and each read goes back to the stored path.
 */
#include "files/results_store.hpp"

#include "files/append_log.hpp"
#include "files/whole_file.hpp"

namespace zf {

namespace {

class FileResultsStore final : public ResultsStore {
 public:
  explicit FileResultsStore(std::string path) : path_(std::move(path)) {}

  bool append(std::string_view header, std::string_view row, std::string& why) override {
    return append_log_row(path_, header, row, why);
  }

  bool read_all(std::string& text, std::string& why) const override {
    text.clear();
    const WholeFileStatus status = read_whole_file(path_, text);
    // A log not yet created reads as empty text, not as an error; any other failed status gives
    // its reason in why.
    if (status == WholeFileStatus::kRead || status == WholeFileStatus::kNotFound) return true;
    why = std::string(whole_file_reason(status));
    return false;
  }

 private:
  std::string path_;
};

}  // namespace

std::unique_ptr<ResultsStore> make_file_results_store(std::string path) {
  return std::make_unique<FileResultsStore>(std::move(path));
}

}  // namespace zf
