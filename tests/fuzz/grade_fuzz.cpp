// Grading on any key manifest and any answers file: the bytes before the first NUL are the
// key, the rest the answers. Either file is refused with a reason, or every sheet kept is
// whole and counted, every left-out row is named by its line, and the item analysis stays
// within its bounds.
#include <algorithm>
#include <cstdint>
#include <string>

#include "files/csv.hpp"
#include "fuzz/fuzz_check.hpp"
#include "tools/csv_stream.hpp"
#include "tools/grade_tool.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find('\0');
  const std::string key_text = bytes.substr(0, split);
  const std::string answers_text = split == std::string::npos ? "" : bytes.substr(split + 1);

  // The streamed records are those of the reader of whole texts.
  zf::CsvReader reader(bytes);
  zf::CsvStream stream(bytes);
  zf::CsvLine streamed;
  for (zf::CsvRecord r; reader.next(r);) {
    FUZZ_CHECK(r.line >= 1);
    FUZZ_CHECK(r.fields.size() <= zf::CsvReader::kMaxFields);
    for (const std::string& f : r.fields) FUZZ_CHECK(f.size() <= zf::CsvReader::kMaxField);
    FUZZ_CHECK(stream.next(streamed));
    FUZZ_CHECK(streamed.line == r.line && streamed.error == r.error);
    FUZZ_CHECK(std::equal(r.fields.begin(), r.fields.end(), streamed.fields.begin(),
                          streamed.fields.end()));
  }
  FUZZ_CHECK(!stream.next(streamed));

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
  for (const zf::ReadFormKey& form : key.forms) {
    FUZZ_CHECK(form.letter >= 'A' && form.letter <= 'Z');
    FUZZ_CHECK(key.form(form.letter) == &form);
    FUZZ_CHECK(form.questions.size() == static_cast<std::size_t>(key.question_count));
    FUZZ_CHECK(form.orders.size() == form.questions.size() * key.choice_count);
    for (std::size_t i = 0; i < form.questions.size(); ++i) {
      FUZZ_CHECK(zf::right_index(form.order(i, key.choice_count)) == form.right[i]);
    }
  }

  // The sheets streamed: every one graded is whole and counted, every row left out is named
  // by its line, and the lines come in the order of the file.
  zf::CsvStream rows(answers_text);
  zf::GradeTally tally;
  int graded = 0;
  std::size_t last_line = 0;
  bool left_out = false;
  const bool usable = zf::grade_sheets(
      "ANS", rows, key, tally,
      [&](const zf::GradedSheet& s) {
        FUZZ_CHECK(key.form(s.form) != nullptr);
        FUZZ_CHECK(s.correct + s.wrong + s.blank == key.question_count);
        FUZZ_CHECK(s.correct >= 0 && s.wrong >= 0 && s.blank >= 0);
        FUZZ_CHECK(s.line > last_line);
        last_line = s.line;
        ++graded;
      },
      [&](const std::string& line) { FUZZ_CHECK(line.rfind("ANS:", 0) == 0); }, left_out, error);
  if (!usable) {
    FUZZ_CHECK(error.rfind("ANS:", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(tally.sheets == graded);
  // Counted by question throughout, the tally is the same.
  zf::CsvStream again(answers_text);
  zf::GradeTally by_question;
  by_question.by_position = false;
  bool again_left_out = false;
  FUZZ_CHECK(zf::grade_sheets(
      "ANS", again, key, by_question, [](const zf::GradedSheet&) {}, [](const std::string&) {},
      again_left_out, error));
  FUZZ_CHECK(by_question.sheets_by_score == tally.sheets_by_score);
  FUZZ_CHECK(by_question.right_by_score == tally.right_by_score);
  FUZZ_CHECK(by_question.picked == tally.picked);
  FUZZ_CHECK(again_left_out == left_out);
  const auto items = zf::item_analysis(key, tally);
  FUZZ_CHECK(items.size() == static_cast<std::size_t>(key.question_count));
  for (const zf::ItemFigures& item : items) {
    FUZZ_CHECK(item.right_share >= 0 && item.right_share <= 1);
    FUZZ_CHECK(item.discrimination >= -1 - 1e-9 && item.discrimination <= 1 + 1e-9);
    int picked = 0;
    for (const int n : item.wrong_picked) picked += n;
    FUZZ_CHECK(picked <= graded);
  }
  return 0;
}
