/*
 * Reads a test file in two ways: as raw bytes, for its encoding and what follows a Ctrl-Z, and
 * through the file services, for the items and lines that fill the result. The services see the
 * file's folder as a drive. A Reading first collects the whole file through a probe number, then
 * takes items and lines one by one through the main number. Its place in the collected lines gives
 * each of them a line number, so that place has to move with every read.
 */
#include "exams/file_reading.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "console/cp437.hpp"
#include "console/drives.hpp"
#include "console/errors.hpp"
#include "console/files.hpp"
#include "console/text.hpp"
#include "exams/loader.hpp"

namespace zf {

namespace {

// The file services read a line in parts of at most this many characters: a shorter part
// ends its line.
constexpr std::size_t kLongestPart = 255;
// Both counts are checked against this before read_questions casts them to integers.
constexpr double kMaxCount = 32767;
constexpr int kMainFile = 1;
// Opened and closed again while the main number stays open, so the two must differ.
constexpr int kProbeFile = 2;

// A line of the file as the loader sees it: up to its carriage return.
struct FileLine {
  std::string text;
  int parts = 0;
  int line = 0;  // the line it starts on; a lone line feed inside it starts another
};

// A place in the lines: the index of a line and an offset in its text.
struct Place {
  // An index equal to the number of lines stands for the end of the file.
  std::size_t index = 0;
  std::size_t offset = 0;
};

std::string lower_first(std::string text) {
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') text[0] = static_cast<char>(text[0] + 32);
  return text;
}

bool read_raw(const std::string& path, std::string& bytes, std::string& reason) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // A missing file may set ec as well, so it is tested first to get the fixed wording.
  if (status.type() == std::filesystem::file_type::not_found) {
    reason = "no such file or directory";
    return false;
  }
  if (ec) {
    reason = lower_first(ec.message());
    return false;
  }
  // Some systems let a stream open a folder and fail only at the first read.
  if (std::filesystem::is_directory(status)) {
    reason = "it is a folder";
    return false;
  }
  // A stale errno would otherwise pass for the reason of a failed open.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = errno != 0 ? lower_first(std::strerror(errno)) : "it cannot be opened";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    reason = "a read failed";
    return false;
  }
  return true;
}

std::string reason_of(int error) {
  switch (error) {
    case kErrFileNotFound:
    case kErrPathNotFound:
    case kErrDiskNotReady:
      return "no such file or directory";
    case kErrPermissionDenied:
      return "permission denied";
    default:
      return "error " + std::to_string(error);
  }
}

// Every line left in the file, its parts joined.
std::vector<FileLine> read_lines_left(FileTable& files, int number) {
  std::vector<FileLine> lines;
  bool line_open = false;
  std::string part;
  while (files.read_line(number, part) == 0) {
    if (!line_open) lines.emplace_back();
    lines.back().text += part;
    ++lines.back().parts;
    // A line of 300 characters comes as 255 and 45 and is joined with parts at 2. One of exactly
    // 255 stays open until a further, shorter part closes it.
    line_open = part.size() >= kLongestPart;
  }
  return lines;
}

int line_at(const std::vector<FileLine>& lines, Place p, int last_line) {
  if (p.index >= lines.size()) return last_line;
  const std::string& text = lines[p.index].text;
  const auto end = text.begin() + static_cast<long>(std::min(p.offset, text.size()));
  return lines[p.index].line + static_cast<int>(std::count(text.begin(), end, '\n'));
}

// The first character of an item that starts the search at p: blanks and line ends are passed.
Place item_start(const std::vector<FileLine>& lines, Place p) {
  while (p.index < lines.size()) {
    const std::string& text = lines[p.index].text;
    if (p.offset >= text.size()) {
      ++p.index;
      p.offset = 0;
    } else if (text[p.offset] == ' ' || text[p.offset] == '\n') {
      ++p.offset;
    } else {
      break;
    }
  }
  return p;
}

// When the end lies on another line, all that is left of the first line is returned. An end before
// the start gives an empty text, as the max keeps the unsigned length from wrapping.
std::string text_between(const std::vector<FileLine>& lines, Place from, Place to) {
  if (from.index >= lines.size()) return {};
  const std::string& text = lines[from.index].text;
  const std::size_t start = std::min(from.offset, text.size());
  if (to.index != from.index) return text.substr(start);
  return text.substr(start, std::max(to.offset, start) - start);
}

// Where the reading stands after the first items: a second opening of the file reads them
// and the lines left, which end like the lines from the start.
Place place_after_items(FileTable& files, const std::string& name,
                        const std::vector<FileLine>& lines, int items) {
  // The end of the file, which stays the answer when the probe cannot be opened, an item cannot be
  // read or nothing is left.
  Place place{lines.size(), 0};
  if (files.open(name, 'I', kProbeFile) != 0) return place;
  std::string item;
  bool read = true;
  for (int i = 0; i < items && read; ++i) read = files.read_item(kProbeFile, item) == 0;
  const std::vector<FileLine> rest =
      read ? read_lines_left(files, kProbeFile) : std::vector<FileLine>{};
  files.close(kProbeFile);
  if (rest.empty() || rest.size() > lines.size()) return place;
  // Counted back from the end: with 10 lines in all and 8 left, the index is 2. If that line has
  // 20 characters and its remainder 15, the offset is 5.
  place.index = lines.size() - rest.size();
  const std::size_t whole = lines[place.index].text.size();
  const std::size_t tail = rest.front().text.size();
  place.offset = whole >= tail ? whole - tail : 0;
  return place;
}

// The CR of a CR LF is passed over because its LF is counted, so "a\r\nb\rc" has 2 breaks.
int breaks_in(std::string_view text) {
  int breaks = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')))
      ++breaks;
  }
  return breaks;
}

// The lines of the text as an editor shows them: CR LF, CR alone and LF alone each end one.
std::vector<std::string_view> editor_lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.push_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A break at the very end starts no further line, so "a\r\n" gives one line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::string byte_name(unsigned char b) {
  char name[16];
  std::snprintf(name, sizeof name, "byte 0x%02X", b);
  return name;
}

// Characters of the UTF-8 text that are read as "?": those CP437 lacks and bytes that are not
// UTF-8.
void find_unmapped(std::string_view text, TestFileReading& r) {
  const auto lines = editor_lines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    UnmappedCharacters found{static_cast<int>(n) + 1, {}};
    for (std::size_t pos = 0; pos < line.size();) {
      const std::size_t start = pos;
      const char32_t code = next_utf8(line, pos);
      if (code < 0x80) continue;
      const std::string_view bytes = line.substr(start, pos - start);
      // U+FFFD comes back for malformed bytes as well as for itself, and only the bytes EF BF BD
      // are the real character. That one goes on to the CP437 test like any other.
      if (code == 0xFFFD && bytes != "\xEF\xBF\xBD") {
        found.characters.push_back(byte_name(static_cast<unsigned char>(bytes[0])));
      } else if (!unicode_to_cp437(code)) {
        found.characters.emplace_back(bytes);
      }
    }
    if (!found.characters.empty()) r.unmapped.push_back(std::move(found));
  }
}

// A file read as CP437 that holds UTF-8 characters and a byte that is not UTF-8 was most likely
// meant as UTF-8: the line of that byte.
int first_line_not_utf8(std::string_view text) {
  bool has_utf8 = false;
  int first_bad = 0;
  const auto lines = editor_lines(text);
  for (std::size_t n = 0; n < lines.size(); ++n) {
    for (std::size_t pos = 0; pos < lines[n].size();) {
      const std::size_t start = pos;
      const char32_t code = next_utf8(lines[n], pos);
      if (code < 0x80) continue;
      if (code == 0xFFFD && lines[n].substr(start, pos - start) != "\xEF\xBF\xBD") {
        if (first_bad == 0) first_bad = static_cast<int>(n) + 1;
      } else {
        has_utf8 = true;
      }
    }
  }
  // Without a single valid character beyond ASCII the file is taken for plain CP437, and its high
  // bytes are not reported.
  return has_utf8 ? first_bad : 0;
}

void read_bytes_facts(std::string_view raw, TestFileReading& r) {
  std::string_view text = raw;
  const auto mark = raw.find('\x1a');
  if (mark != std::string_view::npos) {
    text = raw.substr(0, mark);
    // Blanks, line ends and further marks after the first do not count as text. With two breaks
    // before the mark, the line stored is 3.
    if (raw.find_first_not_of(" \t\r\n\x1a", mark) != std::string_view::npos)
      r.text_after_end_mark = 1 + breaks_in(text);
  }
  // The mark settles the encoding even when the rest is plain ASCII, and is removed so that it is
  // not looked up as a character.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") {
    r.utf8 = true;
    text.remove_prefix(3);
  } else {
    r.utf8 = is_utf8_beyond_ascii(text);
  }
  if (r.utf8) {
    find_unmapped(text, r);
  } else {
    r.not_utf8_line = first_line_not_utf8(text);
  }
}

void read_lines_facts(std::vector<FileLine>& lines, TestFileReading& r) {
  int line = 1;
  for (FileLine& l : lines) {
    l.line = line;
    const int feeds = static_cast<int>(std::count(l.text.begin(), l.text.end(), '\n'));
    if (feeds > 0 && r.lone_line_feeds == 0) r.first_lone_line_feed = line;
    r.lone_line_feeds += feeds;
    if (l.parts > 1) r.split_lines.push_back({line, l.text.size(), l.parts});
    line += 1 + feeds;
  }
  // A line feed that ends the file starts no line of its own.
  const bool ends_in_feed =
      !lines.empty() && !lines.back().text.empty() && lines.back().text.back() == '\n';
  // After the loop, line is one past the end: "a\nb" leaves it at 3 and gives 2, while "a\n" also
  // leaves it at 3 but gives 1.
  r.last_line = lines.empty() ? 1 : line - 1 - (ends_in_feed ? 1 : 0);
}

// Holds references to the file table and the result, so both must outlive it. open has to succeed
// before read is called.
class Reading {
 public:
  Reading(FileTable& files, std::string name, TestFileReading& r)
      : files_(files), name_(std::move(name)), r_(r) {}

  bool open(std::string& reason) {
    if (const int err = files_.open(name_, 'I', kProbeFile)) {
      reason = reason_of(err);
      return false;
    }
    lines_ = read_lines_left(files_, kProbeFile);
    files_.close(kProbeFile);
    // Must come before read, since line_at relies on the line numbers and last_line set here.
    read_lines_facts(lines_, r_);
    if (const int err = files_.open(name_, 'I', kMainFile)) {
      reason = reason_of(err);
      return false;
    }
    return true;
  }

  void read() {
    if (!read_items()) {
      r_.ends_early = true;
      return;
    }
    // In the default rounding mode halves go to the even number, so 2.5 becomes 2 and a choice
    // count of 0.5 becomes 0 and is refused.
    r_.question_count = std::nearbyint(number_of(r_.question_item.text));
    r_.choice_count = std::nearbyint(number_of(r_.choice_item.text));
    // No questions is a valid count, and every line then goes to left_over. A question needs at
    // least one choice.
    r_.counts_taken = r_.question_count >= 0 && r_.question_count <= kMaxCount &&
                      r_.choice_count >= 1 && r_.choice_count <= kMaxCount;
    if (!r_.counts_taken) return;
    // An offset of 0 means the choice count ended its line.
    if (at_.index < lines_.size() && at_.offset > 0) {
      r_.counts_line_goes_on = line_at(lines_, at_, r_.last_line);
      r_.counts_line_rest = lines_[at_.index].text.substr(at_.offset);
    }
    read_questions();
    SourceText line;
    while (!r_.ends_early && next_line(line)) r_.left_over.push_back(line);
  }

  // Frees the main number on every way out, as read leaves it open.
  ~Reading() { files_.close(kMainFile); }
  Reading(const Reading&) = delete;
  Reading& operator=(const Reading&) = delete;

 private:
  bool read_items() {
    TestFileItem* items[] = {&r_.title, &r_.question_item, &r_.choice_item};
    for (int k = 0; k < 3; ++k) {
      TestFileItem& item = *items[k];
      // Stopping here leaves read false for this item and those after it.
      if (files_.read_item(kMainFile, item.text) != 0) return false;
      item.read = true;
      // Taken before at_ moves past the item, as the source text needs both ends.
      const Place start = item_start(lines_, at_);
      // The probe reads the first k + 1 items again from the start, while the main number keeps
      // its position.
      at_ = place_after_items(files_, name_, lines_, k + 1);
      item.line = line_at(lines_, start, r_.last_line);
      item.source = text_between(lines_, start, at_);
    }
    return true;
  }

  // The next whole line as the loader reads and left-justifies it.
  bool next_line(SourceText& out) {
    std::string part;
    if (files_.read_line(kMainFile, part) != 0) return false;
    out.line = line_at(lines_, at_, r_.last_line);
    at_.offset += part.size();
    // A full part keeps at_ on the same line, so a line of 300 characters gives two results with
    // the second starting at offset 255.
    if (part.size() < kLongestPart) {
      ++at_.index;
      at_.offset = 0;
    }
    // Justified only after at_ has moved, because offsets count the characters as read.
    out.text = left_justify(std::move(part));
    r_.body.push_back(out);
    return true;
  }

  void read_questions() {
    const int questions = static_cast<int>(r_.question_count);
    const auto choices = static_cast<std::size_t>(r_.choice_count);
    for (int q = 1; q <= questions && !r_.ends_early; ++q) {
      TestFileQuestion question;
      question.number = q;
      // The question ends with its last choice, so a backslash line after that opens the next
      // question. With 2 choices, the lines \Q, a, \more, b give two text lines with 0 and 1
      // choices before them.
      while (question.choices.size() < choices) {
        SourceText line;
        if (!next_line(line)) {
          r_.ends_early = true;
          break;
        }
        if (question.first_line == 0) question.first_line = line.line;
        if (!line.text.empty() && line.text[0] == '\\') {
          line.text.erase(0, 1);
          question.choices_before_text.push_back(static_cast<int>(question.choices.size()));
          question.text_lines.push_back(std::move(line));
        } else {
          // Any line without a leading backslash is a choice, even an empty one.
          question.choices.push_back(std::move(line));
        }
      }
      question.complete = !r_.ends_early;
      // A question cut short is kept with complete false, but one for which no line was read is
      // dropped.
      if (question.first_line != 0) r_.questions.push_back(std::move(question));
    }
  }

  FileTable& files_;
  std::string name_;
  TestFileReading& r_;
  std::vector<FileLine> lines_;
  Place at_;
};

}  // namespace

std::optional<TestFileReading> read_test_file(const std::string& path, std::string& reason) {
  std::string raw;
  if (!read_raw(path, raw, reason)) return std::nullopt;
  TestFileReading r;
  read_bytes_facts(raw, r);

  // The file services take drive names: the file's folder becomes drive A:.
  const std::filesystem::path host(path);
  DriveMap drives;
  // A bare file name has no parent path, so the current folder is mapped.
  drives.map('A', host.has_parent_path() ? host.parent_path() : std::filesystem::path("."));
  FileTable files(drives);
  // Declared after files, so its destructor can still close through the table.
  Reading reading(files, "A:" + host.filename().string(), r);
  if (!reading.open(reason)) return std::nullopt;
  // An early end or refused counts do not make the result nullopt; they are recorded in it.
  reading.read();
  return r;
}

std::vector<std::string> shown_text(const std::vector<SourceText>& text_lines) {
  std::vector<std::string> shown;
  for (const SourceText& line : text_lines) {
    // The opening backslash was removed when the line was stored, so the first one found closes
    // the text. At position 0 it adds an empty last line.
    const auto at = line.text.find('\\');
    if (at != std::string::npos) {
      shown.push_back(line.text.substr(0, at));
      break;
    }
    shown.push_back(line.text);
  }
  return shown;
}

}  // namespace zf
