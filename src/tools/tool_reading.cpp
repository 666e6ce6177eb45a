#include "tools/tool_reading.hpp"

namespace zf {

namespace {

void take_item(const TestReader& reader, const TestItem& item, TestFileItem& out) {
  out.read = true;
  out.line = item.line;
  out.text = item.text;
  out.source = std::string(reader.text().substr(item.start, item.source_end - item.start));
}

}  // namespace

TestFileReading read_test_text(FileBytes bytes) {
  TestFileReading r;
  TestReader reader(std::move(bytes), true);
  r.encoding = reader.encoding();
  r.lf_lines = reader.lf_lines();
  TestItem items[3];
  TestFileItem* const outs[3] = {&r.title, &r.question_item, &r.choice_item};
  for (int k = 0; k < 3; ++k) {
    if (!reader.read_item(items[k])) {
      r.ends_early = true;
      r.facts = reader.facts();
      r.text = reader.release_text();
      return r;
    }
    take_item(reader, items[k], *outs[k]);
  }
  r.counts = counts_of(items[1], items[2]);
  r.counts_taken = r.counts.taken();
  if (items[2].ended_at_comma) {
    r.counts_line_goes_on = items[2].line;
    r.counts_line_rest = reader.rest_of_line();
  }
  if (r.counts_taken) {
    // One entry a line, as many as the read counted (a line over 255 characters takes more);
    // one a question the counts promise.
    r.body.reserve(reader.line_ends() + 1);
    const auto questions = static_cast<int>(r.counts.questions);
    r.questions.reserve(static_cast<std::size_t>(questions));
    const auto take = [&r](const TestLine& line) { r.body.push_back(line); };
    for (int q = 1; q <= questions && !r.ends_early; ++q) {
      TestFileQuestion question;
      question.number = q;
      question.first = static_cast<std::uint32_t>(r.body.size());
      r.ends_early = !read_question_lines(reader, static_cast<int>(r.counts.choices), take);
      question.end = static_cast<std::uint32_t>(r.body.size());
      question.complete = !r.ends_early;
      if (question.end > question.first) {
        question.first_line = static_cast<int>(r.body[question.first].line);
        r.questions.push_back(question);
      }
    }
    r.left_over = r.body.size();
    TestLine line;
    while (!r.ends_early && reader.next_line(line)) r.body.push_back(line);
  }
  r.facts = reader.facts();
  r.text = reader.release_text();
  return r;
}

std::optional<TestFileReading> read_test_file(const std::string& path, std::string& reason) {
  FileBytes bytes;
  const WholeFileStatus status = read_input_file(path, bytes);
  if (status != WholeFileStatus::kRead) {
    reason = input_file_reason(status);
    return std::nullopt;
  }
  return read_test_text(std::move(bytes));
}

void shown_text(const TestFileReading& r, const TestFileQuestion& q,
                std::vector<std::string_view>& shown) {
  shown.clear();
  for (const TestLine& line : r.lines(q)) {
    if (!line.text_line) continue;
    const std::string_view text = r.view(line);
    const auto at = text.find('\\');
    if (at != std::string_view::npos) {
      shown.push_back(text.substr(0, at));
      break;
    }
    shown.push_back(text);
  }
}

}  // namespace zf
