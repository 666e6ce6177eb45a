// Grading on any key manifest and any answers file: the bytes before the first NUL are the
// key, the rest the answers. Either file is refused with a reason, or every sheet kept is
// whole and counted, every left-out row is named by its line, and the item analysis stays
// within its bounds.
#include <cstdint>
#include <string>

#include "files/csv.hpp"
#include "fuzz/fuzz_check.hpp"
#include "tools/grade_tool.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  const std::string key_text = bytes.substr(0, split);
  const std::string answers_text = split == std::string::npos ? "" : bytes.substr(split + 1);

  zf::CsvReader reader(bytes);
  for (zf::CsvRecord r; reader.next(r);) {
    FUZZ_CHECK(r.line >= 1);
    FUZZ_CHECK(r.fields.size() <= zf::CsvReader::kMaxFields);
    for (const std::string& f : r.fields) FUZZ_CHECK(f.size() <= zf::CsvReader::kMaxField);
  }

  zf::ReadKey key;
  std::string error;
  if (!zf::read_key_manifest("KEY", key_text, key, error)) {
    FUZZ_CHECK(error.rfind("KEY:", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(!key.forms.empty());
  FUZZ_CHECK(key.question_count >= 1);
  FUZZ_CHECK(key.choice_count >= 1 && key.choice_count <= 26);
  FUZZ_CHECK(key.texts.size() == static_cast<std::size_t>(key.question_count));
  for (const auto& [letter, form] : key.forms) {
    FUZZ_CHECK(letter >= 'A' && letter <= 'Z');
    FUZZ_CHECK(form.questions.size() == static_cast<std::size_t>(key.question_count));
    FUZZ_CHECK(form.orders.size() == form.questions.size());
    for (const std::string& order : form.orders) {
      FUZZ_CHECK(order.size() == static_cast<std::size_t>(key.choice_count));
      FUZZ_CHECK(zf::right_index(order) >= 0);
    }
  }

  std::vector<zf::Sheet> sheets;
  std::vector<std::string> problems;
  std::vector<std::string> notes;
  if (!zf::read_sheets("ANS", answers_text, key, sheets, problems, notes, error)) {
    FUZZ_CHECK(error.rfind("ANS:", 0) == 0);
    return 0;
  }
  for (const std::string& p : problems) FUZZ_CHECK(p.rfind("ANS:", 0) == 0);
  for (const zf::Sheet& s : sheets) {
    FUZZ_CHECK(key.forms.count(s.form) == 1);
    FUZZ_CHECK(s.answers.size() == static_cast<std::size_t>(key.question_count));
    FUZZ_CHECK(s.correct + s.wrong + s.blank == key.question_count);
  }
  const auto items = zf::item_analysis(key, sheets);
  FUZZ_CHECK(items.size() == static_cast<std::size_t>(key.question_count));
  for (const zf::ItemFigures& item : items) {
    FUZZ_CHECK(item.right_share >= 0 && item.right_share <= 1);
    FUZZ_CHECK(item.discrimination >= -1 && item.discrimination <= 1);
    int picked = 0;
    for (const int n : item.wrong_picked) picked += n;
    FUZZ_CHECK(picked <= static_cast<int>(sheets.size()));
  }
  return 0;
}
