#include "tools/grade_tool.hpp"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <ostream>

#include "files/csv.hpp"
#include "files/replace_file.hpp"
#include "text/cp437.hpp"
#include "text/rounding.hpp"
#include "tools/csv_stream.hpp"

namespace zf {

namespace {

constexpr std::size_t kShownValue = 20;
constexpr std::size_t kQuestionWords = 40;
constexpr std::uint8_t kNoAnswer = 0xFF;
// The most room the counts by position may take.
constexpr std::size_t kPositionRoom = std::size_t{4} << 20;
// Sheet rows go out in pieces of about this size.
constexpr std::size_t kOutPiece = std::size_t{1} << 16;

std::string lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return out;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && is_blank(text[first])) ++first;
  while (end > first && is_blank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

// A field of a sheet: without the blanks around it and without a formula guard.
std::string_view sheet_field(std::string_view field) { return csv_unguarded(trimmed(field)); }

// A value of the file as a message quotes it: short, printable, UTF-8.
// The whole value decides whether it is UTF-8; a UTF-8 value is cut before a character, never
// inside one.
std::string shown(std::string_view value) {
  const bool utf8 = is_utf8_beyond_ascii(value);
  std::size_t cut = std::min(value.size(), kShownValue);
  while (utf8 && cut > 0 && cut < value.size() &&
         (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80)
    --cut;
  std::string text(value.substr(0, cut));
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

// The first words of a question, cut at a word end.
std::string first_words(const std::string& words) {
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

// The characters of an answers field: one a byte, or one a UTF-8 character when the whole
// field is UTF-8 beyond ASCII.
struct Characters {
  std::string_view text;
  bool utf8 = false;
  std::size_t count() const {
    if (!utf8) return text.size();
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
      return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
  }
};

Characters characters_of(std::string_view text) {
  const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
  return {text, !ascii && is_utf8_beyond_ascii(text)};
}

// What each byte of an answers field stands for: a letter's index, no answer, or neither.
constexpr std::uint8_t kNotAnswer = 0xFE;
struct AnswerBytes {
  std::uint8_t of[256] = {};
  constexpr AnswerBytes() {
    for (std::uint8_t& b : of) b = kNotAnswer;
    for (int k = 0; k < 26; ++k) {
      of['A' + k] = static_cast<std::uint8_t>(k);
      of['a' + k] = static_cast<std::uint8_t>(k);
    }
    of[' '] = of['-'] = kNoAnswer;
  }
};
constexpr AnswerBytes kAnswerBytes;

// Why the character at pos (the count-th of the field, from 0) cannot be an answer.
std::string not_an_answer(std::string_view text, std::size_t pos, std::size_t length,
                          std::size_t count, int choices) {
  const char c = text[pos];
  const std::string at = " at position " + std::to_string(count + 1);
  if (length == 1 && kAnswerBytes.of[static_cast<unsigned char>(c)] < 26)
    return "the letter " + std::string(1, c) + at + " is past the " + std::to_string(choices) +
           " choices";
  return shown(text.substr(pos, length)) + at + " is not a letter, a blank or -";
}

// The answers of one sheet into answers (kNoAnswer for none); false with the reason in why. An
// answers field of the form's length is taken as written; any other loses the blanks around it.
bool answers_of(std::string_view field, const ReadKey& key, std::vector<std::uint8_t>& answers,
                std::string& why) {
  const auto questions = static_cast<std::size_t>(key.question_count);
  const auto choices = static_cast<std::uint8_t>(key.choice_count);
  if (field.size() == questions) {
    // The common sheet: one byte an answer, looked up and checked once for the whole field.
    answers.resize(questions);
    unsigned char high = 0;
    bool bad = false;
    for (std::size_t i = 0; i < questions; ++i) {
      const auto c = static_cast<unsigned char>(field[i]);
      const std::uint8_t a = kAnswerBytes.of[c];
      answers[i] = a;
      high |= c;
      bad |= a != kNoAnswer && a >= choices;
    }
    if (!bad && high < 0x80) return true;
  }
  Characters given = characters_of(field);
  if (given.count() != questions) given = characters_of(trimmed(field));
  const std::size_t count = given.count();
  if (count != questions) {
    why = std::to_string(count) + " answers where the form has " + std::to_string(questions);
    return false;
  }
  answers.resize(questions);
  const std::string_view text = given.text;
  if (!given.utf8) {
    // One byte an answer: looked up, and checked once for the whole field.
    bool bad = false;
    for (std::size_t i = 0; i < questions; ++i) {
      const std::uint8_t a = kAnswerBytes.of[static_cast<unsigned char>(text[i])];
      answers[i] = a;
      bad |= a != kNoAnswer && a >= choices;
    }
    if (!bad) return true;
    for (std::size_t i = 0; i < questions; ++i) {
      if (answers[i] != kNoAnswer && answers[i] >= choices) {
        why = not_an_answer(text, i, 1, i, key.choice_count);
        return false;
      }
    }
  }
  std::size_t i = 0;
  for (std::size_t pos = 0; pos < text.size(); ++i) {
    const std::size_t length = text[pos] & 0x80 ? utf8_length_at(text, pos) : 1;
    const std::uint8_t a =
        length == 1 ? kAnswerBytes.of[static_cast<unsigned char>(text[pos])] : kNotAnswer;
    if (a != kNoAnswer && a >= choices) {
      why = not_an_answer(text, pos, length, i, key.choice_count);
      return false;
    }
    answers[i] = a;
    pos += length;
  }
  return true;
}

// The students graded so far, each with the line of its sheet: names held once in blocks that
// never move, found by their hash; about 30 bytes and the name a student.
class StudentLines {
 public:
  // The line the student was first graded on, or 0 when this is the first time (then kept).
  std::size_t seen(std::string_view student, std::size_t line) {
    if (entries_.size() * 2 >= slots_.size()) grow();
    const std::size_t hash = std::hash<std::string_view>{}(student);
    const std::uint64_t tag = (static_cast<std::uint64_t>(hash) >> 32) << 32;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
      const std::uint64_t slot = slots_[s];
      if (slot == 0) {
        entries_.push_back(keep(student, line));
        slots_[s] = tag | entries_.size();
        return 0;
      }
      if ((slot & ~kIndex) != tag) continue;
      const Entry& e = entries_[(slot & kIndex) - 1];
      if (name(e) == student) return e.line;
    }
  }

 private:
  // A slot holds the high half of the name's hash and its entry's index from 1; 0 is empty.
  static constexpr std::uint64_t kIndex = 0xFFFFFFFFu;
  static constexpr std::size_t kBlock = std::size_t{1} << 16;
  struct Entry {
    std::uint32_t block;
    std::uint32_t offset;
    std::uint32_t length;
    std::uint32_t line;
  };
  std::string_view name(const Entry& e) const {
    return {blocks_[e.block].get() + e.offset, e.length};
  }
  Entry keep(std::string_view student, std::size_t line) {
    if (blocks_.empty() || used_ + student.size() > block_size_) {
      block_size_ = std::max(kBlock, student.size());
      blocks_.push_back(std::make_unique<char[]>(block_size_));
      used_ = 0;
    }
    std::copy(student.begin(), student.end(), blocks_.back().get() + used_);
    const Entry e{static_cast<std::uint32_t>(blocks_.size() - 1), static_cast<std::uint32_t>(used_),
                  static_cast<std::uint32_t>(student.size()),
                  static_cast<std::uint32_t>(std::min<std::size_t>(line, kIndex))};
    used_ += student.size();
    return e;
  }
  void grow() {
    slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t n = 0; n < entries_.size(); ++n) {
      const std::size_t hash = std::hash<std::string_view>{}(name(entries_[n]));
      std::size_t s = hash & mask;
      while (slots_[s] != 0) s = (s + 1) & mask;
      slots_[s] = ((static_cast<std::uint64_t>(hash) >> 32) << 32) | (n + 1);
    }
  }

  std::vector<std::unique_ptr<char[]>> blocks_;
  std::size_t block_size_ = 0;
  std::size_t used_ = 0;
  std::deque<Entry> entries_;  // grows without moving what it holds
  std::vector<std::uint64_t> slots_;
};

// The sheets' table, written as they come: to OUT.CSV through its temporary, or to standard
// output.
class SheetTable {
 public:
  SheetTable(const ReadKey& key, std::ostream& out, ReplacementFile* file)
      : out_(out), file_(file) {
    const int questions = key.question_count;
    numbers_.reserve(static_cast<std::size_t>(questions) + 1);
    percents_.reserve(static_cast<std::size_t>(questions) + 1);
    for (int n = 0; n <= questions; ++n) {
      numbers_.push_back(std::to_string(n));
      percents_.push_back(fixed(questions > 0 ? 100.0 * n / questions : 0, 1));
    }
    rows_ = csv_row({"student", "form", "correct", "wrong", "blank", "percent"});
  }
  void add(const GradedSheet& s) {
    append_csv_field(rows_, s.student);
    rows_ += ',';
    rows_ += s.form;
    for (const int n : {s.correct, s.wrong, s.blank}) {
      rows_ += ',';
      rows_ += numbers_[static_cast<std::size_t>(n)];
    }
    rows_ += ',';
    rows_ += percents_[static_cast<std::size_t>(s.correct)];
    rows_ += "\r\n";
    if (rows_.size() >= kOutPiece) flush();
  }
  void flush() {
    if (file_) {
      file_->write(rows_);
    } else {
      out_.write(rows_.data(), static_cast<std::streamsize>(rows_.size()));
    }
    rows_.clear();
  }

 private:
  std::ostream& out_;
  ReplacementFile* file_;
  std::vector<std::string> numbers_;
  std::vector<std::string> percents_;
  std::string rows_;
};

std::string analysis_text(const ReadKey& key, const GradeTally& tally) {
  const int n = tally.sheets;
  std::string out = "Item analysis of " + std::to_string(n) + " sheet" + (n == 1 ? "" : "s");
  if (n == 0) return out + ".\n";
  const int group = group_size(n);
  out += "; top and bottom 27%: " + std::to_string(group) + " sheet" + (group == 1 ? "" : "s") +
         " each.\n";
  out += "question  right  discrimination  wrong choices picked (choice:times)  text\n";
  const std::vector<ItemFigures> items = item_analysis(key, tally);
  for (int q = 1; q <= key.question_count; ++q) {
    const ItemFigures& item = items[static_cast<std::size_t>(q - 1)];
    char lead[64];
    std::snprintf(lead, sizeof lead, "%8d  %5.2f  %14.2f  ", q, item.right_share,
                  item.discrimination);
    std::string picked;
    for (std::size_t c = 0; c < item.wrong_picked.size(); ++c) {
      if (!picked.empty()) picked += ' ';
      picked += std::to_string(c + 2) + ":" + std::to_string(item.wrong_picked[c]);
    }
    if (picked.size() < 35) picked.resize(35, ' ');
    out += lead + picked + "  " + first_words(key.texts[static_cast<std::size_t>(q - 1)]) + "\n";
  }
  return out;
}

// The weight of each score in a group of size places taken from the scores in order (best
// first for the top): 1 for a score wholly in, places left / sheets tied for the score where
// the group ends, 0 beyond.
std::vector<double> group_weights(const std::vector<std::uint32_t>& sheets_by_score, bool top,
                                  int places) {
  std::vector<double> weights(sheets_by_score.size(), 0.0);
  std::uint64_t left = static_cast<std::uint64_t>(places);
  for (std::size_t k = 0; k < sheets_by_score.size() && left > 0; ++k) {
    const std::size_t s = top ? sheets_by_score.size() - 1 - k : k;
    const std::uint64_t tied = sheets_by_score[s];
    if (tied == 0) continue;
    if (tied <= left) {
      weights[s] = 1.0;
      left -= tied;
    } else {
      weights[s] = static_cast<double>(left) / static_cast<double>(tied);
      left = 0;
    }
  }
  return weights;
}

}  // namespace

bool grade_sheets(const std::string& name, CsvStream& rows, const ReadKey& key, GradeTally& tally,
                  const std::function<void(const GradedSheet&)>& graded,
                  const std::function<void(const std::string&)>& message, bool& left_out,
                  std::string& error) {
  const auto questions = static_cast<std::size_t>(key.question_count);
  const auto choices = static_cast<std::size_t>(key.choice_count);
  const bool may_count_by_position = tally.by_position;
  tally = GradeTally{};
  tally.by_position = may_count_by_position;
  tally.sheets_by_score.assign(questions + 1, 0);
  tally.right_by_score.resize(questions + 1);
  tally.picked.assign(questions * choices, 0);
  // Counts by position are adds in a row; by question they are scattered. By position they
  // take room for every form and score, so only while that room is small.
  const std::size_t forms = key.forms.size();
  const bool by_position =
      tally.by_position && forms * (questions + 2 + choices) * questions * 4 <= kPositionRoom;
  std::vector<std::vector<std::uint32_t>> right_by_position(by_position ? forms * (questions + 1)
                                                                        : 0);
  std::vector<std::uint32_t> letter_counts(by_position ? forms * (choices + 1) * questions : 0);
  CsvLine record;
  if (!rows.next(record)) {
    error = rows.failure().empty()
                ? name + ": no header row (student,form,answers)"
                : name + ":" + std::to_string(rows.failure_line()) + ": " + rows.failure();
    return false;
  }
  const std::string at_header = name + ":" + std::to_string(record.line) + ": ";
  if (!record.error.empty()) {
    error = at_header + record.error;
    return false;
  }
  int student = -1, form = -1, answers = -1;
  for (std::size_t f = 0; f < record.fields.size(); ++f) {
    const std::string column = lower(sheet_field(record.fields[f]));
    int* slot = column == "student"   ? &student
                : column == "form"    ? &form
                : column == "answers" ? &answers
                                      : nullptr;
    if (slot && *slot < 0) {
      *slot = static_cast<int>(f);
    } else {
      message(at_header + "the column " + shown(record.fields[f]) + " is not used");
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
  std::vector<std::uint8_t> given;
  StudentLines students;
  while (rows.next(record)) {
    const auto where = [&] { return name + ":" + std::to_string(record.line) + ": "; };
    const auto leave_out = [&](const std::string& why) {
      message(where() + why);
      left_out = true;
    };
    if (!record.error.empty()) {
      leave_out(record.error);
      continue;
    }
    // A row of empty fields, as spreadsheets leave behind, is no sheet.
    if (record.fields.size() != width || record.fields[0].empty() ||
        is_blank(record.fields[0][0])) {
      if (std::all_of(record.fields.begin(), record.fields.end(),
                      [](std::string_view f) { return trimmed(f).empty(); }))
        continue;
    }
    if (record.fields.size() != width) {
      leave_out(std::to_string(record.fields.size()) + " fields where the header has " +
                std::to_string(width));
      continue;
    }
    const std::string_view form_field = sheet_field(record.fields[static_cast<std::size_t>(form)]);
    const ReadFormKey* sheet_form =
        form_field.size() == 1 ? key.form(static_cast<char>(form_field[0] & ~0x20)) : nullptr;
    if (!sheet_form) {
      leave_out("the form " + shown(form_field) + " is not in the key");
      continue;
    }
    std::string why;
    if (!answers_of(csv_unguarded(record.fields[static_cast<std::size_t>(answers)]), key, given,
                    why)) {
      leave_out(why);
      continue;
    }
    GradedSheet sheet;
    sheet.line = record.line;
    sheet.student = sheet_field(record.fields[static_cast<std::size_t>(student)]);
    sheet.form = sheet_form->letter;
    const std::uint8_t* const answer = given.data();
    const std::uint8_t* const right = sheet_form->right.data();
    int correct = 0;
    int blank = 0;
    for (std::size_t i = 0; i < questions; ++i) {
      correct += answer[i] == right[i];
      blank += answer[i] == kNoAnswer;
    }
    sheet.correct = correct;
    sheet.blank = blank;
    sheet.wrong = key.question_count - correct - blank;
    const auto score = static_cast<std::size_t>(correct);
    ++tally.sheets;
    ++tally.sheets_by_score[score];
    if (by_position) {
      // Counted by the form's positions, one run of adds a count, folded into questions at
      // the end.
      const auto f = static_cast<std::size_t>(sheet_form - key.forms.data());
      std::vector<std::uint32_t>& block = right_by_position[score * forms + f];
      if (block.empty()) block.assign(questions, 0);
      std::uint32_t* __restrict const rights = block.data();
      for (std::size_t i = 0; i < questions; ++i) rights[i] += answer[i] == right[i];
      // Each position's letters in a row, the last slot for no answer.
      std::uint32_t* __restrict const letters =
          letter_counts.data() + f * (choices + 1) * questions;
      for (std::size_t i = 0; i < questions; ++i)
        ++letters[i * (choices + 1) + (answer[i] == kNoAnswer ? choices : answer[i])];
    } else {
      std::vector<std::uint32_t>& right_row = tally.right_by_score[score];
      if (right_row.empty()) right_row.assign(questions, 0);
      std::uint32_t* const rights = right_row.data();
      std::uint32_t* const picked = tally.picked.data();
      const std::uint32_t* const question = sheet_form->question_index.data();
      const std::uint8_t* const choice = sheet_form->choices.data();
      for (std::size_t i = 0; i < questions; ++i) {
        const std::uint8_t a = answer[i];
        const bool is_right = a == right[i];
        const bool is_wrong = a != kNoAnswer && !is_right;
        const std::size_t picked_letter = a == kNoAnswer ? 0 : a;
        const std::size_t q = question[i];
        rights[q] += is_right;
        picked[q * choices + choice[i * choices + picked_letter] - 1] += is_wrong;
      }
    }
    graded(sheet);
    if (!sheet.student.empty()) {
      const std::size_t first = students.seen(sheet.student, record.line);
      if (first != 0) {
        message(where() + "the student " + shown(sheet.student) + " is on line " +
                std::to_string(first) + " too");
        left_out = true;
      }
    }
  }
  if (!rows.failure().empty()) {
    error = name + ":" + std::to_string(rows.failure_line()) + ": " + rows.failure();
    return false;
  }
  if (!by_position) return true;
  for (std::size_t f = 0; f < forms; ++f) {
    const ReadFormKey& sheet_form = key.forms[f];
    for (std::size_t score = 0; score <= questions; ++score) {
      const std::vector<std::uint32_t>& block = right_by_position[score * forms + f];
      if (block.empty()) continue;
      std::vector<std::uint32_t>& right_row = tally.right_by_score[score];
      if (right_row.empty()) right_row.assign(questions, 0);
      for (std::size_t i = 0; i < questions; ++i)
        right_row[sheet_form.question_index[i]] += block[i];
    }
    const std::uint32_t* const letters = letter_counts.data() + f * (choices + 1) * questions;
    for (std::size_t i = 0; i < questions; ++i) {
      const std::size_t q = sheet_form.question_index[i];
      for (std::size_t letter = 0; letter < choices; ++letter) {
        if (letter == sheet_form.right[i]) continue;
        tally.picked[q * choices + sheet_form.choices[i * choices + letter] - 1] +=
            letters[i * (choices + 1) + letter];
      }
    }
  }
  return true;
}

int group_size(int sheets) { return std::max(1, static_cast<int>(round_to_long(0.27 * sheets))); }

std::vector<ItemFigures> item_analysis(const ReadKey& key, const GradeTally& tally) {
  const auto questions = static_cast<std::size_t>(key.question_count);
  const auto choices = static_cast<std::size_t>(key.choice_count);
  std::vector<ItemFigures> items(questions);
  for (std::size_t q = 0; q < questions; ++q) {
    ItemFigures& item = items[q];
    item.wrong_picked.assign(choices > 1 ? choices - 1 : 0, 0);
    for (std::size_t c = 2; c <= choices && c <= 10; ++c)
      item.wrong_picked[c - 2] = static_cast<int>(tally.picked[q * choices + c - 1]);
  }
  if (tally.sheets == 0) return items;
  const int group = group_size(tally.sheets);
  const std::vector<double> top = group_weights(tally.sheets_by_score, true, group);
  const std::vector<double> bottom = group_weights(tally.sheets_by_score, false, group);
  std::vector<std::size_t> scores;  // those some sheet has
  for (std::size_t s = 0; s < tally.right_by_score.size(); ++s) {
    if (!tally.right_by_score[s].empty()) scores.push_back(s);
  }
  for (std::size_t q = 0; q < questions; ++q) {
    std::uint64_t right = 0;
    double in_top = 0;
    double in_bottom = 0;
    for (const std::size_t s : scores) {
      const std::uint32_t n = tally.right_by_score[s][q];
      right += n;
      in_top += top[s] * n;
      in_bottom += bottom[s] * n;
    }
    items[q].right_share = static_cast<double>(right) / tally.sheets;
    items[q].discrimination = (in_top - in_bottom) / group;
  }
  return items;
}

int run_grade(const std::string& key_file, const std::string& answers_file,
              const std::string& out_file, std::ostream& out, std::ostream& err) {
  CsvStream key_rows;
  CsvStream answer_rows;
  std::string why;
  for (const auto& [file, rows] :
       {std::pair{&key_file, &key_rows}, std::pair{&answers_file, &answer_rows}}) {
    if (!rows->open(*file, why)) {
      err << *file << ": cannot read: " << why << "\n";
      return 2;
    }
  }
  ReadKey key;
  std::string error;
  if (!read_key_manifest(key_file, key_rows, key, error) ||
      !check_exam_files(key_file, key, error)) {
    err << error << "\n";
    return 2;
  }
  if (!out_file.empty() && (same_file(out_file, key_file) || same_file(out_file, answers_file))) {
    err << out_file << ": cannot write: it is one of the input files\n";
    return 2;
  }
  ReplacementFile file;
  if (!out_file.empty() && !file.open(out_file, why)) {
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  SheetTable table(key, out, out_file.empty() ? nullptr : &file);
  GradeTally tally;
  bool left_out = false;
  const bool usable = grade_sheets(
      answers_file, answer_rows, key, tally, [&](const GradedSheet& s) { table.add(s); },
      [&](const std::string& line) { err << line << "\n"; }, left_out, error);
  if (!usable) {
    err << error << "\n";
    return 2;
  }
  table.flush();
  if (out_file.empty()) {
    out << "\n";
  } else if (!file.commit(why)) {
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  out << analysis_text(key, tally);
  return left_out ? 1 : 0;
}

}  // namespace zf
