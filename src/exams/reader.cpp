#include "exams/reader.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "text/cp437.hpp"
#include "text/rounding.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr char kEndMark = '\x1a';
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Line breaks as an editor counts them in text[from, to): CR LF, CR alone and LF alone each end
// one line. (No place the reader asks about stands between a CR and its LF.)
int breaks_in(std::string_view text, std::size_t from, std::size_t to) {
  ByteSurvey counts;
  count_line_ends(text.substr(from, to - from), counts);
  return static_cast<int>(counts.line_feeds + counts.carriage_returns - counts.cr_lf_pairs);
}

int line_of(std::string_view text, std::size_t pos) { return 1 + breaks_in(text, 0, pos); }

std::string byte_name(unsigned char b) {
  char name[16];
  std::snprintf(name, sizeof name, "byte 0x%02X", b);
  return name;
}

// The character at pos of UTF-8 text as a message names it.
std::string character_at(std::string_view text, std::size_t pos) {
  const std::size_t length = utf8_length_at(text, pos);
  if (length == 0) return byte_name(static_cast<unsigned char>(text[pos]));
  return std::string(text.substr(pos, length));
}

}  // namespace

WholeFileStatus read_input_file(const std::string& path, FileBytes& bytes) {
  return read_whole_file(path, bytes, kWholeFileLimit, true);
}

std::string_view input_file_reason(WholeFileStatus status) {
  switch (status) {
    case WholeFileStatus::kNotFound:
      return "no such file or directory";
    case WholeFileStatus::kNotRegular:
      return "not a regular file (a folder, FIFO, device or socket)";
    case WholeFileStatus::kTooLarge:
      return "larger than 64 MB, not a test file";
    default:
      return whole_file_reason(status);
  }
}

TestCounts counts_of(const TestItem& questions, const TestItem& choices) {
  return {nearest_even(number_of(questions.text)), nearest_even(number_of(choices.text))};
}

TestReader::TestReader(FileBytes bytes, bool count_lines)
    : text_(std::move(bytes)), counting_(count_lines) {
  decode(count_lines);
}

TestReader::TestReader(FileBytes bytes, KeepBytes keep)
    : text_(std::move(bytes)), keep_(true), keeps_originals_(keep.originals) {
  decode(false);
}

void TestReader::decode(bool count_lines) {
  take_text();
  if (size_ == 0) return;
  // What the read saw of the bytes spares a pass over them of its own.
  const ByteSurvey seen = text_.survey();
  std::size_t mark_at = seen.end_mark;
  if (!seen.taken) {
    const void* mark = std::memchr(data_, kEndMark, size_);
    mark_at = mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - data_)
                   : std::string_view::npos;
  }
  if (mark_at != std::string_view::npos) {
    if (count_lines && view().find_first_not_of(" \t\r\n\x1a", mark_at) != std::string::npos)
      facts_.text_after_end_mark = line_of(view(), mark_at);
    size_ = mark_at;
    if (!keep_) text_.shrink(mark_at);
  }

  const bool originals = keeps_originals_;
  keeps_originals_ = false;
  if (!(seen.taken && !seen.beyond_ascii)) decode_characters(count_lines, originals);

  const bool any_cr =
      seen.taken ? seen.carriage_return : std::memchr(data_, '\r', size_) != nullptr;
  const std::string_view t = view();
  ByteSurvey ends = seen;
  if ((count_lines || any_cr) && !seen.counted) {
    ends = {};
    count_line_ends(t, ends);
  }
  // Every CR followed by an LF, and LFs alone besides: a file edited on two systems, whose
  // lines end at LF with any CR before it.
  strip_cr_ =
      any_cr && ends.carriage_returns == ends.cr_lf_pairs && ends.line_feeds > ends.cr_lf_pairs;
  end_ = any_cr && !strip_cr_ ? '\r' : '\n';
  ends_ = ByteFinder(data_, size_, end_);
  if (!count_lines) return;
  line_ends_ = end_ == '\r' ? ends.carriage_returns : ends.line_feeds;
  if (end_ == '\r' && ends.line_feeds > ends.cr_lf_pairs) {
    facts_.lone_line_feeds = static_cast<int>(ends.line_feeds - ends.cr_lf_pairs);
    lone_feeds_ = true;
    for (std::size_t at = t.find('\n'); at != std::string_view::npos; at = t.find('\n', at + 1)) {
      if (at > 0 && t[at - 1] == '\r') continue;
      facts_.first_lone_line_feed = line_of(t, at);
      break;
    }
  }
  const bool ends_in_break = !t.empty() && (t.back() == '\n' || t.back() == '\r');
  facts_.last_line =
      static_cast<int>(1 + ends.line_feeds + ends.carriage_returns - ends.cr_lf_pairs) -
      (ends_in_break ? 1 : 0);
}

void TestReader::decode_characters(bool count_lines, bool originals) {
  const bool marked = view().substr(0, 3) == kByteOrderMark;
  if (!marked) {
    const Utf8Scan scan = scan_utf8(view(), count_lines);
    if (scan.first != std::string_view::npos || !scan.beyond_ascii) {
      // Not UTF-8 of ordinary text: CP437 as it stands.
      if (count_lines && scan.first != std::string_view::npos && scan.valid_beyond_ascii) {
        facts_.cp437_line = line_of(view(), scan.first);
        if (!scan.first_is_byte) facts_.cp437_because = character_at(view(), scan.first);
      }
      return;
    }
  }
  encoding_ = marked ? TextEncoding::kUtf8Marked : TextEncoding::kUtf8;
  if (keep_) {
    // The bytes stay as read; the text is converted in a copy.
    const std::size_t skip = marked ? kByteOrderMark.size() : 0;
    converted_ = FileBytes(view().substr(skip));
    converted_.shrink(utf8_to_cp437_in_place(converted_.data(), converted_.size(),
                                             originals ? &characters_ : nullptr));
    if (originals) {
      keeps_originals_ = true;
      original_.skip = skip;
      // Bytes that are not UTF-8 are "?" in a copy of the own text, which is UTF-8 throughout.
      for (const CharacterPlace& c : characters_) {
        if (c.utf8_length != 1) continue;
        if (!original_.fixed) original_ = {skip, true, std::string(view().substr(skip))};
        original_.text[c.utf8] = '?';
      }
    }
    data_ = converted_.data();
    size_ = converted_.size();
    return;
  }
  if (marked) {
    text_.drop_front(kByteOrderMark.size());
    take_text();
  }
  if (!count_lines) {
    text_.shrink(utf8_to_cp437_in_place(text_.data(), text_.size()));
    take_text();
    return;
  }
  // Each character CP437 lacks (or byte that is not UTF-8), by the line it first stands on.
  const std::string_view t = text_.view();
  std::vector<std::pair<std::string, std::string_view>> named;  // the character, its stand-in
  for (std::size_t pos = 0; pos < t.size();) {
    const auto b = static_cast<unsigned char>(t[pos]);
    const std::size_t length = b < 0x80 ? 1 : utf8_length_at(t, pos);
    if (b >= 0x80) {
      std::size_t next = pos;
      const char32_t code = length == 0 ? 0 : next_utf8(t, next);
      if (length == 0) {
        named.emplace_back(character_at(t, pos), "?");
      } else if (!unicode_to_cp437(code)) {
        named.emplace_back(character_at(t, pos), nearest_cp437(code));
      }
    }
    pos += length > 0 ? length : 1;
  }
  text_.shrink(utf8_to_cp437_in_place(text_.data(), text_.size(), &characters_));
  take_text();
  std::vector<std::size_t> places;
  for (const CharacterPlace& c : characters_) {
    if (c.stand_in) places.push_back(c.cp437);
  }
  characters_ = {};
  int line = 1;
  std::size_t counted = 0;
  for (std::size_t i = 0; i < places.size() && i < named.size(); ++i) {
    line += breaks_in(text_.view(), counted, places[i]);
    counted = places[i];
    const bool seen_before =
        std::any_of(facts_.unmapped.begin(), facts_.unmapped.end(),
                    [&](const UnmappedCharacter& u) { return u.character == named[i].first; });
    if (seen_before) continue;
    facts_.unmapped.push_back({line, named[i].first, std::string(named[i].second)});
  }
}

std::size_t TestReader::original_place(std::size_t pos) const {
  // The last character beyond ASCII whose CP437 text starts at pos or before.
  const auto after =
      std::upper_bound(characters_.begin(), characters_.end(), pos,
                       [](std::size_t p, const CharacterPlace& c) { return p < c.cp437; });
  if (after == characters_.begin()) return pos;
  const CharacterPlace& c = *(after - 1);
  if (pos == c.cp437) return c.utf8;
  if (pos < c.cp437 + c.cp437_length) return c.utf8 + c.utf8_length;
  return c.utf8 + c.utf8_length + (pos - c.cp437 - c.cp437_length);
}

void TestReader::count_breaks_from(std::size_t to) {
  line_ += static_cast<std::uint32_t>(breaks_in(view(), counted_to_, to));
  counted_to_ = to;
}

bool TestReader::read_item(TestItem& item) {
  const std::string_view d = view();
  const std::size_t n = d.size();
  item.text.clear();
  item.ended_at_comma = false;
  // A local index: the bytes read could alias pos_, which would then be stored every byte.
  std::size_t at = pos_;
  while (at < n && (d[at] == ' ' || d[at] == '\r' || d[at] == '\n')) ++at;
  pos_ = at;
  if (pos_ >= n) return false;
  item.start = pos_;
  if (counting_) {
    count_breaks_to(pos_);
    item.line = static_cast<int>(line_);
  }
  // With LF lines a CR can only stand before an LF: it ends the line as well.
  const auto ends_line = [&](char c) { return c == end_ || (strip_cr_ && c == '\r'); };
  const auto stops = [&](char c) { return c == ',' || ends_line(c); };
  item.text_start = pos_;
  if (d[pos_] == '"') {
    item.text_start = ++pos_;
    while (pos_ < n && d[pos_] != '"' && !ends_line(d[pos_]) && item.text.size() < kLongestLine)
      item.text += d[pos_++];
    if (pos_ < n && d[pos_] == '"') ++pos_;
  } else {
    while (pos_ < n && !stops(d[pos_]) && item.text.size() < kLongestLine) item.text += d[pos_++];
  }
  // Anything after a closing quote, or past 255 characters, up to the separator is not read.
  at = pos_;
  while (at < n && !stops(d[at])) ++at;
  pos_ = at;
  item.source_end = pos_;
  if (pos_ < n && d[pos_] == ',') {
    item.source_end = ++pos_;
    item.ended_at_comma = true;
  } else if (pos_ < n) {
    ++pos_;
    if (d[pos_ - 1] == '\r' && pos_ < n && d[pos_] == '\n') ++pos_;
  }
  return true;
}

void TestReader::count_lone_feeds(std::size_t start, std::size_t length) {
  const char* here = data_ + start;
  line_ += static_cast<std::uint32_t>(std::count(here, here + length, '\n'));
}

void TestReader::note_split(std::uint32_t line, std::size_t length, bool ended) {
  const bool more = !ended && pos_ < size_;
  if (!in_split_) {
    if (!more) return;
    facts_.split_lines.push_back({static_cast<int>(line), length, 1});
    in_split_ = true;
    return;
  }
  SplitLine& split = facts_.split_lines.back();
  split.length += length;
  ++split.parts;
  in_split_ = more;
}

std::string_view TestReader::rest_of_line() const {
  const std::string_view rest = view().substr(pos_);
  std::string_view line = rest.substr(0, rest.find(end_));
  if (strip_cr_ && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace zf
