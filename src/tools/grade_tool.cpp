#include "tools/grade_tool.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>

#include "files/csv.hpp"
#include "files/replace_file.hpp"
#include "system/page_memory.hpp"
#include "text/cp437.hpp"
#include "text/rounding.hpp"
#include "tools/csv_stream.hpp"
#include "tools/sheet_counts.hpp"

namespace zf {

namespace {

constexpr std::size_t kShownValue = 20;
constexpr std::size_t kQuestionWords = 40;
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

[[gnu::always_inline]] inline std::string_view trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t end = text.size();
  while (first < end && is_blank(text[first])) ++first;
  while (end > first && is_blank(text[end - 1])) --end;
  return text.substr(first, end - first);
}

// The field without a formula guard; most fields have none to look at.
std::string_view unguarded(std::string_view field) {
  return !field.empty() && field.front() == '\'' ? csv_unguarded(field) : field;
}

// A field of a sheet: without the blanks around it and without a formula guard.
std::string_view sheet_field(std::string_view field) {
  if (!field.empty() && !is_blank(field.front()) && !is_blank(field.back()))
    return unguarded(field);
  return unguarded(trimmed(field));
}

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

// The common sheets, one byte an answer as written or within blanks, read and scored against
// right at once (answers_of and score_of give the same); false for any other field.
bool plain_sheet(std::string_view field, const ReadKey& key, const std::uint8_t* right,
                 std::size_t padded, std::uint8_t* answers, SheetScore& score) {
  const auto questions = static_cast<std::size_t>(key.question_count);
  const auto choices = static_cast<std::uint8_t>(key.choice_count);
  if (field.size() != questions) field = trimmed(field);
  return field.size() == questions &&
         scored_answers(field.data(), questions, choices, right, padded, answers, score);
}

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
bool answers_of(std::string_view field, const ReadKey& key, std::uint8_t* answers,
                std::string& why) {
  const auto questions = static_cast<std::size_t>(key.question_count);
  const auto choices = static_cast<std::uint8_t>(key.choice_count);
  Characters given = characters_of(field);
  if (given.count() != questions) given = characters_of(trimmed(field));
  const std::size_t count = given.count();
  if (count != questions) {
    why = std::to_string(count) + " answers where the form has " + std::to_string(questions);
    return false;
  }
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

// A hash of a student's name, its bytes taken eight at a time.
std::uint64_t word_at(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  return word;
}

std::uint64_t name_hash(std::string_view name) {
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15u;
  const char* const p = name.data();
  const std::size_t n = name.size();
  std::uint64_t h = n * kMix;
  if (n >= 8) {
    std::size_t at = 0;
    for (; at + 8 < n; at += 8) {
      h = (h ^ word_at(p + at)) * kMix;
      h ^= h >> 29;
    }
    // The last eight bytes, over part of the word before when the length is no multiple of 8.
    h = (h ^ word_at(p + n - 8)) * kMix;
  } else {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < n; ++i)
      word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    h = (h ^ word) * kMix;
  }
  h ^= h >> 32;
  h *= 0xD6E8FEB86659FD93u;
  return h ^ (h >> 32);
}

// Copies n bytes, a short run without a call.
void copy_bytes(char* to, const char* from, std::size_t n) {
  if (n >= 8 && n <= 16) {
    const std::uint64_t head = word_at(from);
    const std::uint64_t tail = word_at(from + n - 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else {
    std::memcpy(to, from, n);
  }
}

// The students graded so far, each with the line of its sheet: the line and the name held once
// in blocks that never move, found through a table of open slots by the name's hash; about 30
// bytes and the name a student.
class StudentLines {
 public:
  // expected: about how many students to make room for at first.
  explicit StudentLines(std::size_t expected) {
    std::size_t slots = 1024;
    while (slots < 2 * std::min(expected, kMostExpected)) slots *= 2;
    slots_.assign(slots, 0);
  }

  // Asks the memory for the slot a name of the hash starts at, ahead of seen().
  void prefetch(std::uint64_t hash) const {
    __builtin_prefetch(slots_.data() + (hash & (slots_.size() - 1)));
  }
  // The line the student was first graded on, or 0 when this is the first time (then kept).
  // hash is name_hash(student).
  std::size_t seen(std::string_view student, std::uint64_t hash, std::size_t line) {
    if (count_ * 2 >= slots_.size()) grow();
    const std::uint64_t tag = tag_of(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t s = hash & mask;; s = (s + 1) & mask) {
      const std::uint64_t slot = slots_[s];
      if (slot == 0) {
        slots_[s] = tag | keep(student, line);
        ++count_;
        return 0;
      }
      if ((slot & kTag) != tag) continue;
      const char* const kept = blocks_[(slot >> kBlockShift) & kBlockMask].bytes + (slot & kOffset);
      std::uint32_t kept_line;
      std::uint32_t length;
      std::memcpy(&kept_line, kept, 4);
      std::memcpy(&length, kept + 4, 4);
      if (std::string_view(kept + 8, length) == student) return kept_line;
    }
  }

 private:
  // A slot holds bits of the name's hash (the tag, never 0), the block of its record and the
  // record's offset there; 0 is an empty slot. A record is the line and the length (32 bits
  // each) and the name.
  static constexpr int kBlockShift = 24;
  static constexpr std::uint64_t kOffset = (std::uint64_t{1} << kBlockShift) - 1;
  static constexpr std::uint64_t kBlockMask = 0xFFFF;
  static constexpr std::uint64_t kTag = ~std::uint64_t{0} << 40;
  static constexpr std::size_t kMostExpected = std::size_t{1} << 17;
  static constexpr std::size_t kFirstBlock = std::size_t{1} << 16;
  static constexpr std::size_t kMostBlock = std::size_t{2} << 20;

  static std::uint64_t tag_of(std::uint64_t hash) {
    return (hash & kTag) | (std::uint64_t{1} << 40);
  }

  // Room for records, from the kernel's pages when it is large.
  struct Block {
    explicit Block(std::size_t n) : bytes(PageAllocator<char>{}.allocate(n)), size(n) {}
    Block(Block&& other) noexcept : bytes(other.bytes), size(other.size), used(other.used) {
      other.bytes = nullptr;
    }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    Block& operator=(Block&&) = delete;
    ~Block() {
      if (bytes) PageAllocator<char>{}.deallocate(bytes, size);
    }
    char* bytes;
    std::size_t size;
    std::size_t used = 0;
  };

  // The student's record added; its block and offset as a slot holds them.
  std::uint64_t keep(std::string_view student, std::size_t line) {
    const std::size_t need = 8 + student.size();
    if (blocks_.empty() || blocks_.back().used + need > blocks_.back().size) {
      // Each block twice the last up to kMostBlock (half of that is no size of its own: it
      // would take a whole huge page).
      std::size_t size = blocks_.empty() ? kFirstBlock : blocks_.back().size * 2;
      if (size >= kMostBlock / 2) size = kMostBlock;
      blocks_.emplace_back(std::max(size, need));
    }
    Block& block = blocks_.back();
    char* const at = block.bytes + block.used;
    const auto kept_line = static_cast<std::uint32_t>(std::min<std::size_t>(line, 0xFFFFFFFFu));
    const auto length = static_cast<std::uint32_t>(student.size());
    std::memcpy(at, &kept_line, 4);
    std::memcpy(at + 4, &length, 4);
    copy_bytes(at + 8, student.data(), student.size());
    const std::uint64_t place =
        (static_cast<std::uint64_t>(blocks_.size() - 1) << kBlockShift) | block.used;
    block.used += need;
    return place;
  }
  // Twice the slots, filled again from the records in their order.
  void grow() {
    slots_.assign(slots_.size() * 2, 0);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const Block& block = blocks_[b];
      for (std::size_t at = 0; at < block.used;) {
        std::uint32_t length;
        std::memcpy(&length, block.bytes + at + 4, 4);
        const std::uint64_t hash = name_hash({block.bytes + at + 8, length});
        std::size_t s = hash & mask;
        while (slots_[s] != 0) s = (s + 1) & mask;
        slots_[s] = tag_of(hash) | (static_cast<std::uint64_t>(b) << kBlockShift) | at;
        at += 8 + length;
      }
    }
  }

  std::vector<Block> blocks_;
  std::size_t count_ = 0;
  // On the kernel's pages when large, huge where it has them: a few faults, not hundreds.
  std::vector<std::uint64_t, PageAllocator<std::uint64_t>> slots_;
};

// The bytes that make a field of the table quoted.
struct QuotedBytes {
  bool at[256] = {};
  constexpr QuotedBytes() { at[','] = at['"'] = at['\r'] = at['\n'] = true; }
};
constexpr QuotedBytes kQuotedBytes;

// The bytes a formula may start with after apostrophes (csv_formula_start), the apostrophe too.
struct GuardStarts {
  bool at[256] = {};
  constexpr GuardStarts() {
    for (const char c : {'\'', '=', '+', '-', '@', '\t', '\r'})
      at[static_cast<unsigned char>(c)] = true;
  }
};
constexpr GuardStarts kGuardStarts;

// The sheets' table, written as they come: to OUT.CSV through its temporary, or to standard
// output, in pieces of about kOutPiece.
class SheetTable {
 public:
  SheetTable(const ReadKey& key, std::ostream& out, ReplacementFile* file)
      : out_(out), file_(file), room_(kOutPiece + kRowRoom) {
    const int questions = key.question_count;
    numbers_.resize(static_cast<std::size_t>(questions) + 1);
    percents_.resize(numbers_.size());
    for (int n = 0; n <= questions; ++n) {
      numbers_[static_cast<std::size_t>(n)] = cell("," + std::to_string(n));
      percents_[static_cast<std::size_t>(n)] =
          cell("," + fixed(questions > 0 ? 100.0 * n / questions : 0, 1) + "\r\n");
    }
    rows_ = std::make_unique_for_overwrite<char[]>(room_);
    const std::string header = csv_row({"student", "form", "correct", "wrong", "blank", "percent"});
    std::memcpy(rows_.get(), header.data(), header.size());
    used_ = header.size();
  }
  void add(const GradedSheet& s) {
    // A name of n bytes takes at most 2n + 3 (quotes, doubled quotes, a guard).
    const std::size_t most = 2 * s.student.size() + kRowRoom;
    if (used_ + most > room_) {
      flush();
      if (most > room_) {
        room_ = most;
        rows_ = std::make_unique_for_overwrite<char[]>(room_);
      }
    }
    char* at = put_name(rows_.get() + used_, s.student, s.plain_student);
    *at++ = ',';
    *at++ = s.form;
    at = put(at, numbers_[static_cast<std::size_t>(s.correct)]);
    at = put(at, numbers_[static_cast<std::size_t>(s.wrong)]);
    at = put(at, numbers_[static_cast<std::size_t>(s.blank)]);
    at = put(at, percents_[static_cast<std::size_t>(s.correct)]);
    used_ = static_cast<std::size_t>(at - rows_.get());
    if (used_ >= kOutPiece) flush();
  }
  void flush() {
    if (file_) {
      file_->write({rows_.get(), used_});
    } else {
      out_.write(rows_.get(), static_cast<std::streamsize>(used_));
    }
    used_ = 0;
  }

 private:
  // A few bytes of the table, copied whole and kept as long as they are.
  struct Cell {
    char text[16] = {};
    std::size_t size = 0;
  };
  // The most a row takes beyond its name: ",F", three numbers and the percent with the line end.
  static constexpr std::size_t kRowRoom = 2 + 4 * sizeof(Cell::text) + 3;

  static Cell cell(const std::string& text) {
    Cell c;
    c.size = std::min(text.size(), sizeof c.text);
    std::memcpy(c.text, text.data(), c.size);
    return c;
  }
  static char* put(char* at, const Cell& c) {
    std::memcpy(at, c.text, sizeof c.text);
    return at + c.size;
  }
  // The name as append_csv_field writes it.
  static char* put_name(char* at, std::string_view name, bool plain) {
    const bool guarded = !name.empty() && kGuardStarts.at[static_cast<unsigned char>(name[0])] &&
                         csv_formula_start(name);
    const Quoting quoting = plain ? Quoting{} : quoting_of(name);
    if (quoting.quoted) *at++ = '"';
    if (guarded) *at++ = '\'';
    if (!quoting.doubled) {
      copy_bytes(at, name.data(), name.size());
      at += name.size();
    } else {
      for (const char c : name) {
        if (c == '"') *at++ = '"';
        *at++ = c;
      }
    }
    if (quoting.quoted) *at++ = '"';
    return at;
  }
  // Whether the name is quoted (it holds a comma, a quote, CR or LF) and whether it has quotes
  // to double: eight bytes at a time.
  struct Quoting {
    bool quoted = false;
    bool doubled = false;
  };
  static Quoting quoting_of(std::string_view name) {
    const char* const p = name.data();
    const std::size_t n = name.size();
    Quoting q;
    if (n < 8) {
      for (const char c : name) {
        q.quoted |= kQuotedBytes.at[static_cast<unsigned char>(c)];
        q.doubled |= c == '"';
      }
      return q;
    }
    for (std::size_t at = 0;; at += 8) {
      if (at + 8 > n) at = n - 8;
      const std::uint64_t word = word_at(p + at);
      q.doubled |= holds(word, '"');
      q.quoted |= q.doubled || holds(word, ',') || holds(word, '\r') || holds(word, '\n');
      if (at + 8 == n) return q;
    }
  }
  static bool holds(std::uint64_t word, char c) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    const std::uint64_t v = word ^ (kOnes * static_cast<unsigned char>(c));
    return ((v - kOnes) & ~v & kHighs) != 0;
  }

  std::ostream& out_;
  ReplacementFile* file_;
  std::vector<Cell> numbers_;   // [n]: ",n"
  std::vector<Cell> percents_;  // [correct]: ",percent" and CR LF
  std::unique_ptr<char[]> rows_;
  std::size_t room_;
  std::size_t used_ = 0;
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

// The counts by the forms' positions, in bytes: each block is folded into the tally by
// question before any of its counts can pass 255.
class PositionCounts {
 public:
  PositionCounts(const ReadKey& key, const std::uint8_t* right, GradeTally& tally)
      : key_(key),
        right_(right),
        tally_(tally),
        padded_(padded_positions(static_cast<std::size_t>(key.question_count))),
        forms_(key.forms.size()),
        choices_(static_cast<std::size_t>(key.choice_count)),
        rights_((static_cast<std::size_t>(key.question_count) + 1) * forms_ * padded_, 0),
        rights_added_((static_cast<std::size_t>(key.question_count) + 1) * forms_, 0),
        letters_(forms_ * choices_ * padded_, 0),
        letters_added_(forms_, 0),
        add_(count_adder(choices_)) {}

  // A sheet of the form's index f with the score; its row of the tally is there.
  void add(std::size_t f, std::size_t score, const std::uint8_t* answers) {
    const std::size_t block = score * forms_ + f;
    add_(rights_.data() + block * padded_, letters_.data() + f * choices_ * padded_, answers,
         right_ + f * padded_, choices_, padded_);
    if (++rights_added_[block] == kMostAdded) fold_rights(block);
    if (++letters_added_[f] == kMostAdded) fold_letters(f);
  }
  void fold_all() {
    for (std::size_t block = 0; block < rights_added_.size(); ++block) {
      if (rights_added_[block] > 0) fold_rights(block);
    }
    for (std::size_t f = 0; f < forms_; ++f) {
      if (letters_added_[f] > 0) fold_letters(f);
    }
  }

 private:
  static constexpr std::uint16_t kMostAdded = 255;

  void fold_rights(std::size_t block) {
    const ReadFormKey& form = key_.forms[block % forms_];
    std::uint8_t* const counts = rights_.data() + block * padded_;
    std::vector<std::uint32_t>& row = tally_.right_by_score[block / forms_];
    for (std::size_t i = 0; i < form.question_index.size(); ++i)
      row[form.question_index[i]] += counts[i];
    std::fill(counts, counts + padded_, std::uint8_t{0});
    rights_added_[block] = 0;
  }
  void fold_letters(std::size_t f) {
    const ReadFormKey& form = key_.forms[f];
    std::uint8_t* const counts = letters_.data() + f * choices_ * padded_;
    for (std::size_t i = 0; i < form.question_index.size(); ++i) {
      const std::size_t q = form.question_index[i];
      for (std::size_t letter = 0; letter < choices_; ++letter) {
        if (letter == form.right[i]) continue;
        tally_.picked[q * choices_ + form.choices[i * choices_ + letter] - 1] +=
            counts[letter * padded_ + i];
      }
    }
    std::fill(counts, counts + choices_ * padded_, std::uint8_t{0});
    letters_added_[f] = 0;
  }

  const ReadKey& key_;
  const std::uint8_t* right_;  // [f * padded_ + i]
  GradeTally& tally_;
  std::size_t padded_;
  std::size_t forms_;
  std::size_t choices_;
  std::vector<std::uint8_t> rights_;          // [(score * forms + f) * padded + i]
  std::vector<std::uint16_t> rights_added_;   // [score * forms + f]: sheets since the fold
  std::vector<std::uint8_t> letters_;         // [(f * choices + letter) * padded + i]
  std::vector<std::uint16_t> letters_added_;  // [f]
  CountAdder add_;
};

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
  // Each form's right letters, and a sheet's answers, padded to whole vectors.
  const std::size_t forms = key.forms.size();
  const std::size_t padded = padded_positions(questions);
  std::vector<std::uint8_t> right(forms * padded, kNoPosition);
  for (std::size_t f = 0; f < forms; ++f)
    std::copy(key.forms[f].right.begin(), key.forms[f].right.end(), right.begin() + f * padded);
  std::vector<std::uint8_t> given(padded, kNotAnswer);
  // Counts by position are adds in a row; by question they are scattered. By position they
  // take room for every form and score, so only while that room is small.
  const bool by_position =
      tally.by_position && forms * (questions + 2 + choices) * questions * 4 <= kPositionRoom;
  std::unique_ptr<PositionCounts> counts;
  if (by_position) counts = std::make_unique<PositionCounts>(key, right.data(), tally);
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
  // A sheet takes at least its answers and a few bytes more.
  StudentLines students(rows.total_size() / (questions + 4));
  std::string why;
  while (rows.next(record)) {
    const auto where = [&] { return name + ":" + std::to_string(record.line) + ": "; };
    const auto leave_out = [&](const std::string& reason) {
      message(where() + reason);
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
    // The student's slot is asked for while the answers are read.
    const std::string_view student_name =
        sheet_field(record.fields[static_cast<std::size_t>(student)]);
    const std::uint64_t hash = name_hash(student_name);
    students.prefetch(hash);
    const auto f = static_cast<std::size_t>(sheet_form - key.forms.data());
    const std::uint8_t* const form_right = right.data() + f * padded;
    const std::string_view answers_field =
        unguarded(record.fields[static_cast<std::size_t>(answers)]);
    SheetScore score;
    if (!plain_sheet(answers_field, key, form_right, padded, given.data(), score)) {
      if (!answers_of(answers_field, key, given.data(), why)) {
        leave_out(why);
        continue;
      }
      score = score_of(given.data(), form_right, padded);
    }
    GradedSheet sheet;
    sheet.line = record.line;
    sheet.student = student_name;
    sheet.plain_student = !record.quoted;
    sheet.form = sheet_form->letter;
    sheet.correct = score.correct;
    sheet.blank = score.blank;
    sheet.wrong = key.question_count - score.correct - score.blank;
    const auto correct = static_cast<std::size_t>(score.correct);
    ++tally.sheets;
    ++tally.sheets_by_score[correct];
    std::vector<std::uint32_t>& right_row = tally.right_by_score[correct];
    if (right_row.empty()) right_row.assign(questions, 0);
    if (counts) {
      counts->add(f, correct, given.data());
    } else {
      const std::uint8_t* const answer = given.data();
      std::uint32_t* const rights = right_row.data();
      std::uint32_t* const picked = tally.picked.data();
      const std::uint32_t* const question = sheet_form->question_index.data();
      const std::uint8_t* const choice = sheet_form->choices.data();
      for (std::size_t i = 0; i < questions; ++i) {
        const std::uint8_t a = answer[i];
        const bool is_right = a == form_right[i];
        const bool is_wrong = a != kNoAnswer && !is_right;
        const std::size_t picked_letter = a == kNoAnswer ? 0 : a;
        const std::size_t q = question[i];
        rights[q] += is_right;
        picked[q * choices + choice[i * choices + picked_letter] - 1] += is_wrong;
      }
    }
    graded(sheet);
    if (!student_name.empty()) {
      const std::size_t first = students.seen(student_name, hash, record.line);
      if (first != 0) {
        message(where() + "the student " + shown(student_name) + " is on line " +
                std::to_string(first) + " too");
        left_out = true;
      }
    }
  }
  if (!rows.failure().empty()) {
    error = name + ":" + std::to_string(rows.failure_line()) + ": " + rows.failure();
    return false;
  }
  if (counts) counts->fold_all();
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
