#include "tools/grade_tool.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <ostream>

#include "files/csv.hpp"
#include "files/replace_file.hpp"
#include "files/whole_file.hpp"
#include "text/cp437.hpp"
#include "text/rounding.hpp"

namespace zf {

namespace {

constexpr std::size_t kShownValue = 20;
constexpr std::size_t kQuestionWords = 40;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// True when the text is valid UTF-8 that holds a character above 127.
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

// A value of the file as a message quotes it: short, printable, UTF-8.
// The whole value decides whether it is UTF-8; a UTF-8 value is cut before a character, never
// inside one.
std::string shown(const std::string& value) {
  const bool utf8 = is_utf8_beyond_ascii(value);
  std::size_t cut = std::min(value.size(), kShownValue);
  while (utf8 && cut > 0 && cut < value.size() &&
         (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
    --cut;
  std::string text = value.substr(0, cut);
  for (char& c : text) {
    if (static_cast<unsigned char>(c) < 32) c = '?';
  }
  if (!utf8 && std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; }))
    text = cp437_to_utf8(text);
  return "'" + text + (value.size() > cut ? "...'" : "'");
}

std::string fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The first words of a question, cut at a word end, in UTF-8.
std::string first_words(const std::string& text) {
  std::string words = text;
  if (!is_utf8_beyond_ascii(words)) words = cp437_to_utf8(words);
  std::size_t chars = 0;
  std::size_t cut = std::string::npos;
  std::size_t last_blank = std::string::npos;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if ((static_cast<unsigned char>(words[i]) & 0xC0) == 0x80) continue;
    if (chars == kQuestionWords) {
      cut = i;
      break;
    }
    if (words[i] == ' ') last_blank = i;
    ++chars;
  }
  if (cut == std::string::npos) return words;
  return words.substr(0, last_blank != std::string::npos ? last_blank : cut) + " ...";
}

// The answers of one sheet; empty with the reason in why when a character cannot be graded.
std::vector<int> answers_of(const std::string& text, int choices, std::string& why) {
  std::vector<int> answers;
  answers.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto at = [i] { return " at position " + std::to_string(i + 1); };
    if (c == ' ' || c == '-') {
      answers.push_back(-1);
    } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
      const int index = (c | 0x20) - 'a';
      if (index >= choices) {
        why = "the letter " + std::string(1, c) + at() + " is past the " + std::to_string(choices) +
              " choices";
        return {};
      }
      answers.push_back(index);
    } else {
      why = shown(std::string(1, c)) + at() + " is not a letter, a blank or -";
      return {};
    }
  }
  return answers;
}

void score(const ReadKey& key, Sheet& sheet) {
  const ReadFormKey& form = key.forms.at(sheet.form);
  for (std::size_t i = 0; i < sheet.answers.size(); ++i) {
    const int answer = sheet.answers[i];
    if (answer < 0) {
      ++sheet.blank;
    } else if (answer == right_index(form.orders[i])) {
      ++sheet.correct;
    } else {
      ++sheet.wrong;
    }
  }
}

std::string sheets_csv(const std::vector<Sheet>& sheets, int questions) {
  std::string out = csv_row({"student", "form", "correct", "wrong", "blank", "percent"});
  for (const Sheet& s : sheets) {
    const double percent = questions > 0 ? 100.0 * s.correct / questions : 0;
    out += csv_row({s.student, std::string(1, s.form), std::to_string(s.correct),
                    std::to_string(s.wrong), std::to_string(s.blank), fixed(percent, 1)});
  }
  return out;
}

std::string analysis_text(const ReadKey& key, const std::vector<Sheet>& sheets) {
  const int n = static_cast<int>(sheets.size());
  std::string out = "Item analysis of " + std::to_string(n) + " sheet" + (n == 1 ? "" : "s");
  if (n == 0) return out + ".\n";
  const int group = group_size(n);
  out += "; top and bottom 27%: " + std::to_string(group) + " sheet" + (group == 1 ? "" : "s") +
         " each.\n";
  out += "question  right  discrimination  wrong choices picked (choice:times)  text\n";
  const std::vector<ItemFigures> items = item_analysis(key, sheets);
  for (int q = 1; q <= key.question_count; ++q) {
    const ItemFigures& item = items[q - 1];
    char lead[64];
    std::snprintf(lead, sizeof lead, "%8d  %5.2f  %14.2f  ", q, item.right_share,
                  item.discrimination);
    std::string picked;
    for (std::size_t c = 0; c < item.wrong_picked.size(); ++c) {
      if (!picked.empty()) picked += ' ';
      picked += std::to_string(c + 2) + ":" + std::to_string(item.wrong_picked[c]);
    }
    if (picked.size() < 35) picked.resize(35, ' ');
    out += lead + picked + "  " + first_words(key.texts[q - 1]) + "\n";
  }
  return out;
}

}  // namespace

bool read_sheets(const std::string& name, const std::string& text, const ReadKey& key,
                 std::vector<Sheet>& sheets, std::vector<std::string>& problems,
                 std::vector<std::string>& notes, std::string& error) {
  CsvReader reader(text);
  CsvRecord record;
  if (!reader.next(record)) {
    error = name + ": no header row (student,form,answers)";
    return false;
  }
  const std::string at_header = name + ":" + std::to_string(record.line) + ": ";
  if (!record.error.empty()) {
    error = at_header + record.error;
    return false;
  }
  int student = -1, form = -1, answers = -1;
  for (std::size_t f = 0; f < record.fields.size(); ++f) {
    const std::string column = lower(trimmed(record.fields[f]));
    int* slot = column == "student"   ? &student
                : column == "form"    ? &form
                : column == "answers" ? &answers
                                      : nullptr;
    if (slot && *slot < 0) {
      *slot = static_cast<int>(f);
    } else {
      notes.push_back(at_header + "the column " + shown(record.fields[f]) + " is not used");
    }
  }
  for (const auto& [slot, column] :
       {std::pair{student, "student"}, std::pair{form, "form"}, std::pair{answers, "answers"}}) {
    if (slot < 0) {
      error = at_header + "no '" + column + "' column";
      return false;
    }
  }
  const std::size_t width = record.fields.size();
  while (reader.next(record)) {
    const std::string where = name + ":" + std::to_string(record.line) + ": ";
    if (!record.error.empty()) {
      problems.push_back(where + record.error);
      continue;
    }
    // A row of empty fields, as spreadsheets leave behind, is no sheet.
    if (std::all_of(record.fields.begin(), record.fields.end(),
                    [](const std::string& f) { return trimmed(f).empty(); }))
      continue;
    if (record.fields.size() != width) {
      problems.push_back(where + std::to_string(record.fields.size()) +
                         " fields where the header has " + std::to_string(width));
      continue;
    }
    Sheet sheet;
    sheet.student = record.fields[student];
    const std::string letter = trimmed(record.fields[form]);
    if (letter.size() != 1 || !key.forms.count(static_cast<char>(letter[0] & ~0x20))) {
      problems.push_back(where + "the form " + shown(letter) + " is not in the key");
      continue;
    }
    sheet.form = static_cast<char>(letter[0] & ~0x20);
    const std::string& given = record.fields[answers];
    if (given.size() != static_cast<std::size_t>(key.question_count)) {
      problems.push_back(where + std::to_string(given.size()) + " answers where the form has " +
                         std::to_string(key.question_count));
      continue;
    }
    std::string why;
    sheet.answers = answers_of(given, key.choice_count, why);
    if (!why.empty()) {
      problems.push_back(where + why);
      continue;
    }
    score(key, sheet);
    sheets.push_back(std::move(sheet));
  }
  return true;
}

int group_size(int sheets) { return std::max(1, static_cast<int>(round_to_long(0.27 * sheets))); }

std::vector<ItemFigures> item_analysis(const ReadKey& key, const std::vector<Sheet>& sheets) {
  std::vector<ItemFigures> items(static_cast<std::size_t>(key.question_count));
  for (ItemFigures& item : items)
    item.wrong_picked.assign(static_cast<std::size_t>(std::max(key.choice_count - 1, 0)), 0);
  if (sheets.empty()) return items;
  std::vector<std::size_t> ranked(sheets.size());
  std::iota(ranked.begin(), ranked.end(), 0);
  std::stable_sort(ranked.begin(), ranked.end(), [&](std::size_t a, std::size_t b) {
    return sheets[a].correct > sheets[b].correct;
  });
  const auto group = static_cast<std::size_t>(group_size(static_cast<int>(sheets.size())));
  std::vector<int> right(items.size()), top(items.size()), bottom(items.size());
  for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
    const Sheet& sheet = sheets[ranked[rank]];
    const ReadFormKey& form = key.forms.at(sheet.form);
    for (std::size_t i = 0; i < sheet.answers.size(); ++i) {
      const int answer = sheet.answers[i];
      if (answer < 0) continue;
      const auto q = static_cast<std::size_t>(form.questions[i] - 1);
      // Right as the key has it; with more than nine choices a digit may stand for two.
      const int choice = choice_of_digit(form.orders[i][static_cast<std::size_t>(answer)]);
      if (answer == right_index(form.orders[i])) {
        ++right[q];
        if (rank < group) ++top[q];
        if (rank >= ranked.size() - group) ++bottom[q];
      } else if (choice >= 2 && choice - 2 < static_cast<int>(items[q].wrong_picked.size())) {
        ++items[q].wrong_picked[static_cast<std::size_t>(choice - 2)];
      }
    }
  }
  for (std::size_t q = 0; q < items.size(); ++q) {
    items[q].right_share = static_cast<double>(right[q]) / static_cast<double>(sheets.size());
    items[q].discrimination = static_cast<double>(top[q] - bottom[q]) / static_cast<double>(group);
  }
  return items;
}

int run_grade(const std::string& key_file, const std::string& answers_file,
              const std::string& out_file, std::ostream& out, std::ostream& err) {
  std::string key_text;
  std::string answers_text;
  for (const auto& [file, text] :
       {std::pair{&key_file, &key_text}, std::pair{&answers_file, &answers_text}}) {
    const WholeFileStatus status = read_whole_file(*file, *text);
    if (status != WholeFileStatus::kRead) {
      err << *file << ": cannot read: " << whole_file_reason(status) << "\n";
      return 2;
    }
  }
  ReadKey key;
  std::string error;
  if (!read_key_manifest(key_file, key_text, key, error) ||
      !check_exam_files(key_file, key, error)) {
    err << error << "\n";
    return 2;
  }
  std::vector<Sheet> sheets;
  std::vector<std::string> problems;
  std::vector<std::string> notes;
  const bool usable = read_sheets(answers_file, answers_text, key, sheets, problems, notes, error);
  for (const std::string& note : notes) err << note << "\n";
  for (const std::string& problem : problems) err << problem << "\n";
  if (!usable) {
    err << error << "\n";
    return 2;
  }
  const std::string table = sheets_csv(sheets, key.question_count);
  if (out_file.empty()) {
    out << table << "\n";
  } else if (same_file(out_file, key_file) || same_file(out_file, answers_file)) {
    err << out_file << ": cannot write: it is one of the input files\n";
    return 2;
  } else if (!replace_file(out_file, table, error)) {
    err << out_file << ": cannot write: " << error << "\n";
    return 2;
  }
  out << analysis_text(key, sheets);
  return problems.empty() ? 0 : 1;
}

}  // namespace zf
