#include "tools/key_reading.hpp"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

#include "exams/file_names.hpp"
#include "exams/reader.hpp"
#include "exams/whole_numbers.hpp"
#include "files/csv.hpp"
#include "files/whole_file.hpp"
#include "text/cp437.hpp"
#include "text/text.hpp"
#include "tools/csv_stream.hpp"

namespace zf {

namespace {

// A test's limits, as the loader takes them.
constexpr int kMaxCount = static_cast<int>(kMostQuestions);
constexpr std::size_t kMaxChoices = static_cast<std::size_t>(kMostChoices);
// With more order digits than this a digit may stand for two choices.
constexpr int kDistinctDigits = 10;

enum Column { kForm, kPosition, kQuestion, kAnswer, kOrder, kText, kSeed, kSha256, kColumnCount };
const char* const kColumnNames[kColumnCount] = {"form",  "position", "question", "answer",
                                                "order", "text",     "seed",     "sha256"};

// 1 to kMaxCount from plain digits, else 0.
int count_of(std::string_view text) {
  if (text.empty() || text.size() > 5) return 0;
  int n = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n <= kMaxCount ? n : 0;
}

bool all_digits(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Lines split at CR LF, LF or a lone CR.
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(at));
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
  return lines;
}

// Every choice of every question as the first exam file compared showed it, so that each
// other form must show the same text for the same choice.
struct ChoicesSeen {
  std::vector<std::string> text;  // [(q - 1) * choice count + choice - 1]
  std::vector<int> line;          // where it was seen; 0: not yet
  std::vector<std::string> file;
};

// Whether an exam file's line shows text of the key. A control byte of the test (a tab) stands
// in the file as itself, while the key, written as text, may hold its CP437 glyph.
bool shows_text(std::string_view shown, std::string_view text) {
  if (shown == text) return true;
  const auto control = [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
  };
  if (std::none_of(shown.begin(), shown.end(), control)) return false;
  std::string glyphs;
  for (const char c : shown) {
    if (control(c)) {
      append_utf8(glyphs, cp437_to_unicode(static_cast<unsigned char>(c)));
    } else {
      glyphs += c;
    }
  }
  return glyphs == text;
}

// The exam file's lines against one form: position i's first line starts with "###:" and
// holds its question's first text line, its choice lines "    a) ..." follow; the key block,
// when there, holds its key lines. The key's texts hold a UTF-8 test's own characters; a file
// that is not UTF-8 (CP437, or ASCII alone) shows their nearest CP437 letters, given as
// nearest (empty for a UTF-8 file).
struct Mismatch {
  std::string why;               // empty when the file fits the form
  bool other_questions = false;  // a position shows another question, or is missing
};
Mismatch exam_mismatch(const std::vector<std::string_view>& lines, const ReadKey& key,
                       const std::vector<std::string>& nearest, const ReadFormKey& form,
                       const std::string& exam, ChoicesSeen& seen) {
  const auto n = static_cast<std::size_t>(key.choice_count);
  const bool compare_choices = key.choice_count <= kDistinctDigits;
  std::size_t at = 0;
  for (int i = 1; i <= key.question_count; ++i) {
    const std::string mark = whole_number_field(i, 3) + ":";
    // A question starts after an empty line (the header's, or the last question's).
    while (at < lines.size() &&
           (lines[at].substr(0, mark.size()) != mark || (at > 0 && !lines[at - 1].empty())))
      ++at;
    if (at == lines.size()) return {"position " + std::to_string(i) + " is missing", true};
    const std::string_view shown = blank_trimmed(lines[at++].substr(mark.size()));
    const auto q = static_cast<std::size_t>(form.questions[static_cast<std::size_t>(i - 1)]);
    if (!shown.empty() && !shows_text(shown, key.texts[q - 1]) &&
        (nearest.empty() || !shows_text(shown, nearest[q - 1])))
      return {"position " + std::to_string(i) + " shows another question", true};
    while (at < lines.size() && !lines[at].empty() && lines[at].substr(0, 7) != "    a) ") ++at;
    for (std::size_t k = 0; k < n; ++k, ++at) {
      const std::string lead = std::string("    ") + static_cast<char>('a' + k) + ") ";
      const std::string where = exam + ":" + std::to_string(at + 1) + ": ";
      if (at == lines.size() || lines[at].substr(0, lead.size()) != lead)
        return {where + "position " + std::to_string(i) + " has no choice " + lead.substr(4, 2)};
      if (!compare_choices) continue;
      const std::string_view text = lines[at].substr(lead.size());
      const std::size_t c =
          (q - 1) * n + form.choices[(static_cast<std::size_t>(i) - 1) * n + k] - 1;
      if (seen.line[c] == 0) {
        seen.text[c] = text;
        seen.line[c] = static_cast<int>(at + 1);
        seen.file[c] = exam;
      } else if (seen.text[c] != text) {
        return {where + "the choice " + lead.substr(4, 2) + " of position " + std::to_string(i) +
                " reads otherwise on " + seen.file[c] + ":" + std::to_string(seen.line[c])};
      }
    }
  }
  // The key block, when the file has one: " 1 C 3412" and so on, after the last question.
  const std::string first = whole_number_text(1) + " ";
  while (at < lines.size() && lines[at].substr(0, first.size()) != first) ++at;
  if (at == lines.size()) return {};
  for (int i = 1; i <= key.question_count; ++i, ++at) {
    const auto p = static_cast<std::size_t>(i - 1);
    const std::string expected = whole_number_text(i) + " " +
                                 static_cast<char>('A' + form.right[p]) + " " +
                                 std::string(form.order(p, key.choice_count));
    if (at == lines.size() || lines[at] != expected)
      return {"its answer key differs at position " + std::to_string(i)};
  }
  return {};
}

// Works out each form's right letters and choice numbers once.
void prepare_forms(ReadKey& key) {
  const auto n = static_cast<std::size_t>(key.choice_count);
  std::sort(key.forms.begin(), key.forms.end(),
            [](const ReadFormKey& a, const ReadFormKey& b) { return a.letter < b.letter; });
  key.form_at.fill(-1);
  for (std::size_t f = 0; f < key.forms.size(); ++f) {
    ReadFormKey& form = key.forms[f];
    key.form_at[static_cast<std::size_t>(form.letter - 'A')] = static_cast<std::int8_t>(f);
    form.right.resize(form.questions.size());
    form.question_index.assign(form.questions.begin(), form.questions.end());
    for (std::uint32_t& q : form.question_index) --q;
    form.choices.resize(form.orders.size());
    for (std::size_t i = 0; i < form.questions.size(); ++i) {
      form.right[i] = static_cast<std::uint8_t>(right_index(form.order(i, key.choice_count)));
      for (std::size_t k = 0; k < n; ++k)
        form.choices[i * n + k] =
            static_cast<std::uint8_t>(choice_of_digit(form.orders[i * n + k]));
    }
  }
}

// The exam files of the forms in folder: by the group a key's name gives (GROUP_KEY.CSV or
// GROUP_KEY-N.CSV, any case), else every group of files GROUP_L.EXM there. Each group maps a form letter to its
// file's name.
using ExamGroups = std::map<std::string, std::map<char, std::string>>;
ExamGroups exam_groups(const std::filesystem::path& folder, const std::string& key_base,
                       const ReadKey& key, bool& named_by_key) {
  ExamGroups groups;
  const std::string_view suffix = kKeyManifestEnd;
  const std::string upper_key = upper_case(key_base);
  // GROUP_KEY.CSV, or GROUP_KEY-2.CSV when the forms found their name taken.
  std::string stem = upper_key;
  if (stem.size() > 4 && stem.compare(stem.size() - 4, 4, ".CSV") == 0) {
    stem.resize(stem.size() - 4);
    std::size_t digits = stem.size();
    while (digits > 0 && stem[digits - 1] >= '0' && stem[digits - 1] <= '9') --digits;
    if (digits < stem.size() && digits > 0 && stem[digits - 1] == '-') stem.resize(digits - 1);
    stem += ".CSV";
  }
  std::string named;
  if (stem.size() > suffix.size() &&
      stem.compare(stem.size() - suffix.size(), suffix.size(), suffix) == 0)
    named = stem.substr(0, stem.size() - suffix.size());
  named_by_key = !named.empty();
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string base = entry.path().filename().string();
    const std::string upper = upper_case(base);
    if (upper.size() < 7 || upper.compare(upper.size() - 4, 4, ".EXM") != 0 ||
        upper[upper.size() - 6] != '_')
      continue;
    const char letter = upper[upper.size() - 5];
    const std::string group = upper.substr(0, upper.size() - 6);
    if (!key.form(letter) || (!named.empty() && group != named)) continue;
    std::error_code regular;
    if (!entry.is_regular_file(regular)) continue;
    // The exact name first, as the forms write it; another case only when it is the one there.
    std::string& slot = groups[group][letter];
    if (slot.empty() || base == exam_file_base(group, letter)) slot = base;
  }
  return groups;
}

}  // namespace

int right_index(std::string_view order) {
  const auto at = order.find('1');
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

int choice_of_digit(char digit) { return digit == '0' ? 10 : digit - '0'; }

bool is_utf8_beyond_ascii(std::string_view text) {
  bool beyond = false;
  for (std::size_t pos = 0; pos < text.size();) {
    if (static_cast<unsigned char>(text[pos]) < 0x80) {
      ++pos;
      continue;
    }
    const std::size_t length = utf8_length_at(text, pos);
    if (length == 0) return false;
    beyond = true;
    pos += length;
  }
  return beyond;
}

std::string utf8_text(std::string_view text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  if (ascii || is_utf8_beyond_ascii(text)) return std::string(text);
  return cp437_to_utf8(text);
}

bool read_key_manifest(const std::string& name, CsvStream& rows, ReadKey& key, std::string& error) {
  key = ReadKey{};
  CsvLine record;
  const auto fail = [&](std::size_t line, const std::string& why) {
    error = name + ":" + std::to_string(line) + ": " + why;
    return false;
  };
  if (!rows.next(record)) {
    if (!rows.failure().empty()) return fail(rows.failure_line(), rows.failure());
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
  std::vector<std::string> texts;
  std::string seed;
  std::string sha256;
  bool first_row = true;
  std::string sorted;
  std::string every_choice;
  std::array<int, 26> form_slot;
  form_slot.fill(-1);
  while (rows.next(record)) {
    if (!record.error.empty()) return fail(record.line, record.error);
    if (record.fields.size() != width)
      return fail(record.line, std::to_string(record.fields.size()) +
                                   " fields where the header has " + std::to_string(width));
    const auto field = [&](int c) { return record.fields[static_cast<std::size_t>(at[c])]; };
    const std::string_view form = field(kForm);
    if (form.size() != 1 || form[0] < 'A' || form[0] > 'Z')
      return fail(record.line, "the form is not a letter A to Z");
    const int position = count_of(field(kPosition));
    const int question = count_of(field(kQuestion));
    if (position == 0 || question == 0)
      return fail(record.line, "the position and the question are whole numbers 1 to 32767");
    const std::string_view order = field(kOrder);
    if (!all_digits(order) || order.size() > kMaxChoices)
      return fail(record.line, "the order is not a run of at most 26 digits");
    if (first_row) {
      key.choice_count = static_cast<int>(order.size());
      for (int k = 1; k <= std::min(key.choice_count, 9); ++k)
        every_choice += static_cast<char>('0' + k);
    }
    if (static_cast<int>(order.size()) != key.choice_count)
      return fail(record.line, "the order has another number of digits than the first row");
    if (key.choice_count <= 9) {
      sorted.assign(order);
      std::sort(sorted.begin(), sorted.end());
      if (sorted != every_choice)
        return fail(record.line, "the order does not show every choice once");
    }
    const int right = right_index(order);
    const std::string_view answer = csv_unguarded(field(kAnswer));
    if (right < 0 || answer.size() != 1 || answer[0] != static_cast<char>('A' + right))
      return fail(record.line, "the answer does not agree with the order");
    const std::string_view row_seed = at[kSeed] >= 0 ? field(kSeed) : "";
    const std::string_view row_sha = at[kSha256] >= 0 ? field(kSha256) : "";
    if (first_row) {
      seed = row_seed;
      sha256 = row_sha;
    } else if (row_seed != seed || row_sha != sha256) {
      return fail(record.line, "the seed or the sha256 differs from the first row's: two sets");
    }
    first_row = false;
    const auto q = static_cast<std::size_t>(question);
    if (texts.size() < q) texts.resize(q);
    // Held as read, with a leading mark so that a question of empty text is still known to be
    // seen; made UTF-8 once at the end.
    const std::string_view text = csv_unguarded(field(kText));
    if (texts[q - 1].empty()) {
      texts[q - 1].reserve(text.size() + 1);
      texts[q - 1] += '=';
      texts[q - 1] += text;
    } else if (std::string_view(texts[q - 1]).substr(1) != text) {
      return fail(record.line, "question " + std::to_string(question) +
                                   " has another text than on an earlier row");
    }
    int& slot = form_slot[static_cast<std::size_t>(form[0] - 'A')];
    if (slot < 0) {
      slot = static_cast<int>(key.forms.size());
      key.forms.emplace_back();
      key.forms.back().letter = form[0];
    }
    ReadFormKey& f = key.forms[static_cast<std::size_t>(slot)];
    if (position != static_cast<int>(f.questions.size()) + 1)
      return fail(record.line, "form " + std::string(form) + " position " +
                                   std::to_string(position) + " is out of order");
    f.questions.push_back(question);
    f.orders += order;
  }
  if (!rows.failure().empty()) return fail(rows.failure_line(), rows.failure());
  if (key.forms.empty()) {
    error = name + ": no rows, not a key manifest";
    return false;
  }
  prepare_forms(key);
  key.question_count = static_cast<int>(key.forms.front().questions.size());
  for (const ReadFormKey& f : key.forms) {
    if (static_cast<int>(f.questions.size()) != key.question_count) {
      error = name + ": form " + std::string(1, f.letter) + " has " +
              std::to_string(f.questions.size()) + " positions, form " +
              std::string(1, key.forms.front().letter) + " has " +
              std::to_string(key.question_count);
      return false;
    }
    std::vector<int> numbers = f.questions;
    std::sort(numbers.begin(), numbers.end());
    for (int q = 1; q <= key.question_count; ++q) {
      if (numbers[static_cast<std::size_t>(q - 1)] != q) {
        error = name + ": form " + std::string(1, f.letter) + " does not hold every question once";
        return false;
      }
    }
  }
  texts.resize(static_cast<std::size_t>(key.question_count));
  for (std::string& t : texts) t = utf8_text(std::string_view(t).substr(std::min<std::size_t>(1, t.size())));
  key.texts = std::move(texts);
  return true;
}

bool read_key_manifest(const std::string& name, std::string_view text, ReadKey& key,
                       std::string& error) {
  CsvStream rows(text);
  return read_key_manifest(name, rows, key, error);
}

bool check_exam_files(const std::string& key_path, const ReadKey& key, std::string& error) {
  const std::filesystem::path path(key_path);
  const std::filesystem::path folder =
      path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  bool named_by_key = false;
  const ExamGroups groups = exam_groups(folder, path.filename().string(), key, named_by_key);
  const auto n = static_cast<std::size_t>(key.choice_count);
  // The key's texts as a CP437 exam file shows them, made when such a file is first met.
  std::vector<std::string> nearest;
  const auto nearest_texts = [&]() -> const std::vector<std::string>& {
    if (nearest.empty()) {
      for (std::string cp437 : key.texts) {
        cp437.resize(utf8_to_cp437_in_place(cp437.data(), cp437.size()));
        nearest.push_back(cp437_to_utf8(cp437));
      }
    }
    return nearest;
  };
  const std::vector<std::string> none;
  for (const auto& [group, files] : groups) {
    ChoicesSeen seen;
    seen.text.resize(static_cast<std::size_t>(key.question_count) * n);
    seen.line.assign(seen.text.size(), 0);
    seen.file.resize(seen.text.size());
    for (const ReadFormKey& form : key.forms) {
      const auto file = files.find(form.letter);
      if (file == files.end()) continue;
      std::string bytes;
      if (read_whole_file((folder / file->second).string(), bytes) != WholeFileStatus::kRead)
        continue;
      // Split at its line ends first: the PC set's table gives CR and LF glyphs of their own.
      std::vector<std::string_view> lines = lines_of(bytes);
      std::vector<std::string> converted;
      const bool ascii =
          std::all_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) == 0; });
      const bool utf8 = !ascii && is_utf8_beyond_ascii(bytes);
      if (!ascii && !utf8) {
        converted.reserve(lines.size());
        for (const std::string_view line : lines) converted.push_back(cp437_to_utf8(line));
        lines.assign(converted.begin(), converted.end());
      }
      const Mismatch mismatch =
          exam_mismatch(lines, key, utf8 ? none : nearest_texts(), form, file->second, seen);
      // Files found by their shape alone are this key's only when they show its questions.
      if (!named_by_key && mismatch.other_questions) break;
      if (!mismatch.why.empty()) {
        error = key_path + ": does not match " + file->second + ": " + mismatch.why;
        return false;
      }
    }
  }
  return true;
}

}  // namespace zf
