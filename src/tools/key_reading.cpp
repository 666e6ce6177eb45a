#include "tools/key_reading.hpp"

#include <algorithm>
#include <filesystem>

#include "exams/file_names.hpp"
#include "exams/reader.hpp"
#include "exams/whole_numbers.hpp"
#include "files/csv.hpp"
#include "files/whole_file.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

// A test's limits, as the loader takes them.
constexpr int kMaxCount = static_cast<int>(kMostQuestions);
constexpr std::size_t kMaxChoices = static_cast<std::size_t>(kMostChoices);

enum Column { kForm, kPosition, kQuestion, kAnswer, kOrder, kText, kSeed, kSha256, kColumnCount };
const char* const kColumnNames[kColumnCount] = {"form",  "position", "question", "answer",
                                                "order", "text",     "seed",     "sha256"};

// 1 to kMaxCount from plain digits, else 0.
int count_of(const std::string& text) {
  if (text.empty() || text.size() > 5) return 0;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxCount ? n : 0;
}

bool all_digits(const std::string& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lines split at CR LF, LF or a lone CR.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// The exam file's lines against one form: position i's first line starts with "###:" and
// holds its question's first text line; the key block, when there, holds its key lines.
std::string exam_mismatch(const std::vector<std::string>& lines, const ReadKey& key,
                          const ReadFormKey& form) {
  std::size_t at = 0;
  for (int i = 1; i <= key.question_count; ++i) {
    const std::string mark = whole_number_field(i, 3) + ":";
    // A question starts after an empty line (the header's, or the last question's).
    while (at < lines.size() &&
           (lines[at].rfind(mark, 0) != 0 || (at > 0 && !lines[at - 1].empty())))
      ++at;
    if (at == lines.size()) return "position " + std::to_string(i) + " is missing";
    const std::string& line = lines[at++];
    const std::string_view shown = blank_trimmed(std::string_view(line).substr(mark.size()));
    const std::string& expected = key.texts[form.questions[i - 1] - 1];
    if (!shown.empty() && shown != expected)
      return "position " + std::to_string(i) + " shows another question";
  }
  // The key block, when the file has one: " 1 C 3412" and so on, after the last question.
  const std::string first = whole_number_text(1) + " ";
  while (at < lines.size() && lines[at].rfind(first, 0) != 0) ++at;
  if (at == lines.size()) return {};
  for (int i = 1; i <= key.question_count; ++i, ++at) {
    const std::string& order = form.orders[i - 1];
    const std::string expected =
        whole_number_text(i) + " " + static_cast<char>('A' + right_index(order)) + " " + order;
    if (at == lines.size() || lines[at] != expected)
      return "its answer key differs at position " + std::to_string(i);
  }
  return {};
}

}  // namespace

int right_index(const std::string& order) {
  const auto at = order.find('1');
  return at == std::string::npos ? -1 : static_cast<int>(at);
}

int choice_of_digit(char digit) { return digit == '0' ? 10 : digit - '0'; }

bool read_key_manifest(const std::string& name, const std::string& text, ReadKey& key,
                       std::string& error) {
  key = ReadKey{};
  CsvReader reader(text);
  CsvRecord record;
  const auto fail = [&](std::size_t line, const std::string& why) {
    error = name + ":" + std::to_string(line) + ": " + why;
    return false;
  };
  if (!reader.next(record)) {
    error = name + ": empty, not a key manifest";
    return false;
  }
  if (!record.error.empty()) return fail(record.line, record.error);
  int at[kColumnCount];
  std::fill(std::begin(at), std::end(at), -1);
  for (std::size_t f = 0; f < record.fields.size(); ++f) {
    for (int c = 0; c < kColumnCount; ++c) {
      if (record.fields[f] == kColumnNames[c] && at[c] < 0) at[c] = static_cast<int>(f);
    }
  }
  for (int c = kForm; c <= kText; ++c) {
    if (at[c] < 0) return fail(record.line, "no '" + std::string(kColumnNames[c]) + "' column");
  }
  const std::size_t width = record.fields.size();
  std::map<int, std::string> texts;
  std::string seed;
  std::string sha256;
  bool first_row = true;
  while (reader.next(record)) {
    if (!record.error.empty()) return fail(record.line, record.error);
    if (record.fields.size() != width)
      return fail(record.line, std::to_string(record.fields.size()) +
                                   " fields where the header has " + std::to_string(width));
    const auto field = [&](int c) -> const std::string& { return record.fields[at[c]]; };
    const std::string& form = field(kForm);
    if (form.size() != 1 || form[0] < 'A' || form[0] > 'Z')
      return fail(record.line, "the form is not a letter A to Z");
    const int position = count_of(field(kPosition));
    const int question = count_of(field(kQuestion));
    if (position == 0 || question == 0)
      return fail(record.line, "the position and the question are whole numbers 1 to 32767");
    const std::string& order = field(kOrder);
    if (!all_digits(order) || order.size() > kMaxChoices)
      return fail(record.line, "the order is not a run of at most 26 digits");
    if (first_row) key.choice_count = static_cast<int>(order.size());
    if (static_cast<int>(order.size()) != key.choice_count)
      return fail(record.line, "the order has another number of digits than the first row");
    if (key.choice_count <= 9) {
      std::string sorted = order;
      std::sort(sorted.begin(), sorted.end());
      std::string expected;
      for (int k = 1; k <= key.choice_count; ++k) expected += static_cast<char>('0' + k);
      if (sorted != expected) return fail(record.line, "the order does not show every choice once");
    }
    const int right = right_index(order);
    const std::string& answer = field(kAnswer);
    if (right < 0 || answer != std::string(1, static_cast<char>('A' + right)))
      return fail(record.line, "the answer does not agree with the order");
    const std::string row_seed = at[kSeed] >= 0 ? field(kSeed) : "";
    const std::string row_sha = at[kSha256] >= 0 ? field(kSha256) : "";
    if (first_row) {
      seed = row_seed;
      sha256 = row_sha;
    } else if (row_seed != seed || row_sha != sha256) {
      return fail(record.line, "the seed or the sha256 differs from the first row's: two sets");
    }
    first_row = false;
    const auto [known, fresh] = texts.emplace(question, field(kText));
    if (!fresh && known->second != field(kText))
      return fail(record.line, "question " + std::to_string(question) +
                                   " has another text than on an earlier row");
    ReadFormKey& f = key.forms[form[0]];
    if (position != static_cast<int>(f.questions.size()) + 1)
      return fail(record.line,
                  "form " + form + " position " + std::to_string(position) + " is out of order");
    f.questions.push_back(question);
    f.orders.push_back(order);
  }
  if (key.forms.empty()) {
    error = name + ": no rows, not a key manifest";
    return false;
  }
  key.question_count = static_cast<int>(key.forms.begin()->second.questions.size());
  for (const auto& [letter, f] : key.forms) {
    if (static_cast<int>(f.questions.size()) != key.question_count) {
      error = name + ": form " + std::string(1, letter) + " has " +
              std::to_string(f.questions.size()) + " positions, form " +
              std::string(1, key.forms.begin()->first) + " has " +
              std::to_string(key.question_count);
      return false;
    }
    std::vector<int> sorted = f.questions;
    std::sort(sorted.begin(), sorted.end());
    for (int q = 1; q <= key.question_count; ++q) {
      if (sorted[q - 1] != q) {
        error = name + ": form " + std::string(1, letter) + " does not hold every question once";
        return false;
      }
    }
  }
  for (const auto& [q, t] : texts) key.texts.push_back(t);
  return true;
}

bool check_exam_files(const std::string& key_path, const ReadKey& key, std::string& error) {
  const std::filesystem::path path(key_path);
  const std::string base = path.filename().string();
  const std::string_view suffix = kKeyManifestEnd;
  if (base.size() <= suffix.size()) return true;
  if (upper_case(base.substr(base.size() - suffix.size())) != suffix) return true;
  const std::string group = base.substr(0, base.size() - suffix.size());
  for (const auto& [letter, form] : key.forms) {
    const std::string exam = exam_file_base(group, letter);
    std::string bytes;
    if (read_whole_file((path.parent_path() / exam).string(), bytes) != WholeFileStatus::kRead)
      continue;
    const std::string why = exam_mismatch(lines_of(bytes), key, form);
    if (!why.empty()) {
      error = key_path + ": does not match " + exam + ": " + why;
      return false;
    }
  }
  return true;
}

}  // namespace zf
