#include "tools/csv_stream.hpp"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/whole_file.hpp"

namespace zf {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes that end a plain field.
struct FieldEnds {
  bool at[256] = {};
  constexpr FieldEnds() { at[','] = at['\r'] = at['\n'] = true; }
};
constexpr FieldEnds kFieldEnds;

bool ends_field(char c) { return kFieldEnds.at[static_cast<unsigned char>(c)]; }

}  // namespace

CsvStream::CsvStream(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == kByteOrderMark) pos_ = 3;
  file_start_ = false;
}

CsvStream::~CsvStream() {
  if (file_) std::fclose(file_);
}

bool CsvStream::open(const std::string& path, std::string& why) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) {
    why = whole_file_reason(ec == std::errc::permission_denied ? WholeFileStatus::kPermissionDenied
                                                               : WholeFileStatus::kNotFound);
    return false;
  }
  if (!std::filesystem::is_regular_file(status)) {
    why = whole_file_reason(WholeFileStatus::kNotRegular);
    return false;
  }
  file_ = std::fopen(path.c_str(), "rb");
  if (!file_) {
    why = errno == EACCES ? whole_file_reason(WholeFileStatus::kPermissionDenied)
                          : std::string_view(std::strerror(errno));
    return false;
  }
  at_end_ = false;
  file_start_ = true;
  owned_.reserve(piece_);
  return true;
}

// Keeps what is not read yet and adds the next piece of the file; false at its end, or when it
// cannot go on (failure_ says why).
bool CsvStream::fill() {
  if (at_end_) return false;
  owned_.erase(0, pos_);
  pos_ = 0;
  next_lf_ = std::string_view::npos;
  if (owned_.size() >= record_limit_) {
    failure_ = "a row is longer than 16 MB";
    at_end_ = true;
    return false;
  }
  // At the start of the file, enough is read to know whether it opens with a byte order mark.
  std::size_t got = 0;
  do {
    const std::size_t held = owned_.size();
    owned_.resize(held + piece_);
    const std::size_t piece = std::fread(owned_.data() + held, 1, piece_, file_);
    owned_.resize(held + piece);
    got += piece;
    if (piece < piece_) {
      if (std::ferror(file_)) failure_ = std::strerror(errno ? errno : EIO);
      at_end_ = true;
    }
  } while (file_start_ && owned_.size() < 3 && !at_end_);
  text_ = owned_;
  if (file_start_) {
    if (text_.substr(0, 3) == kByteOrderMark) pos_ = 3;
    file_start_ = false;
  }
  return failure_.empty() && (got > 0 || at_end_);
}

// Where the record starting at from ends (after its line end), as CsvReader reads it; npos when
// the bytes held do not tell yet.
std::size_t CsvStream::record_end(std::size_t from) const {
  const std::size_t n = text_.size();
  const std::size_t unknown = at_end_ ? n : std::string_view::npos;
  std::size_t i = from;
  for (;;) {
    if (i < n && text_[i] == '"') {
      std::size_t j = i + 1;
      for (;;) {
        const std::size_t quote = text_.find('"', j);
        if (quote == std::string_view::npos || quote + 1 == n) return unknown;
        if (text_[quote + 1] != '"') {
          i = quote + 1;
          break;
        }
        j = quote + 2;
      }
    }
    while (i < n && !ends_field(text_[i])) ++i;
    if (i == n) return unknown;
    if (text_[i] == ',') {
      ++i;
      continue;
    }
    if (text_[i] == '\n') return i + 1;
    if (i + 1 == n) return unknown;
    return text_[i + 1] == '\n' ? i + 2 : i + 1;
  }
}

void CsvStream::split_plain(std::size_t from, std::size_t to, CsvLine& record) {
  // No CR or LF stands before to: commas alone end the fields.
  while (to > from && (text_[to - 1] == '\r' || text_[to - 1] == '\n')) --to;
  std::size_t start = from;
  for (;;) {
    const auto* comma =
        static_cast<const char*>(std::memchr(text_.data() + start, ',', to - start));
    const std::size_t end = comma ? static_cast<std::size_t>(comma - text_.data()) : to;
    std::string_view field = text_.substr(start, end - start);
    if (field.size() > CsvReader::kMaxField) {
      field = {};
      if (record.error.empty()) record.error = "a field is longer than 1 MB";
    }
    if (record.fields.size() < CsvReader::kMaxFields) {
      record.fields.push_back(field);
    } else if (record.error.empty()) {
      record.error = "more than 1024 fields";
    }
    if (end < to && text_[end] == ',') {
      start = end + 1;
      continue;
    }
    return;
  }
}

// A line whose quoted fields each close on it, before a comma or the line's end, is split here
// (doubled quotes made single); false for any other, which CsvReader reads.
bool CsvStream::split_quoted_line(std::size_t from, std::size_t to, CsvLine& record) {
  std::size_t copies = 0;
  std::size_t start = from;
  for (;;) {
    std::string_view field;
    std::size_t end;
    if (start < to && text_[start] == '"') {
      std::size_t quote = start;
      bool doubled = false;
      for (;;) {
        quote = text_.find('"', quote + 1);
        if (quote == std::string_view::npos || quote >= to) return false;
        if (quote + 1 < to && text_[quote + 1] == '"') {
          doubled = true;
          ++quote;
          continue;
        }
        break;
      }
      end = quote + 1;
      if (end < to && text_[end] != ',') return false;
      field = text_.substr(start + 1, quote - start - 1);
      if (field.size() > CsvReader::kMaxField) return false;
      if (doubled) {
        if (copies == unquoted_.size()) unquoted_.emplace_back();
        std::string& copy = unquoted_[copies++];
        copy.clear();
        for (std::size_t i = 0; i < field.size(); ++i) {
          copy += field[i];
          if (field[i] == '"') ++i;
        }
        field = copy;
      }
    } else {
      const auto* comma =
          static_cast<const char*>(std::memchr(text_.data() + start, ',', to - start));
      end = comma ? static_cast<std::size_t>(comma - text_.data()) : to;
      field = text_.substr(start, end - start);
      if (field.size() > CsvReader::kMaxField) return false;
    }
    if (record.fields.size() == CsvReader::kMaxFields) return false;
    record.fields.push_back(field);
    if (end < to) {
      start = end + 1;
      continue;
    }
    return true;
  }
}

void CsvStream::parse_quoted(std::size_t from, std::size_t to, CsvLine& record) {
  std::string_view region = text_.substr(from, to - from);
  // CsvReader skips a byte order mark at the start of its text; here it is a field's bytes.
  std::string marked;
  std::size_t lines_before = 0;
  if (region.substr(0, 3) == kByteOrderMark) {
    marked = "\n";
    marked += region;
    region = marked;
    lines_before = 1;
  }
  CsvReader reader(region);
  reader.next(quoted_);
  record.line = line_ + quoted_.line - 1 - lines_before;
  record.error = quoted_.error;
  for (const std::string& field : quoted_.fields) record.fields.push_back(field);
}

bool CsvStream::next(CsvLine& record) {
  record.fields.clear();
  record.error.clear();
  record.line = 0;
  for (;;) {
    // Empty lines give no record; a CR at the end of what is held may be half of a CR LF.
    while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) {
      if (text_[pos_] == '\r' && pos_ + 1 == text_.size() && !at_end_) break;
      pos_ += text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
      ++line_;
    }
    // The common line: ended by LF (or CR LF), without a quote or another CR.
    const char* const start = text_.data() + pos_;
    const std::size_t held = text_.size() - pos_;
    // The next LF is searched once for all the records before it (a file of lone CRs).
    if (next_lf_ == std::string_view::npos || next_lf_ < pos_) {
      const auto* found =
          held > 0 ? static_cast<const char*>(std::memchr(start, '\n', held)) : nullptr;
      next_lf_ = found ? static_cast<std::size_t>(found - text_.data()) : text_.size();
    }
    const char* const lf = next_lf_ < text_.size() ? text_.data() + next_lf_ : nullptr;
    if (lf && held > 0 && *start != '\r') {
      const char* body_end = lf > start && lf[-1] == '\r' ? lf - 1 : lf;
      const auto body = static_cast<std::size_t>(body_end - start);
      if (!std::memchr(start, '\r', body)) {
        record.line = line_;
        if (std::memchr(start, '"', body) ? split_quoted_line(pos_, pos_ + body, record)
                                          : (split_plain(pos_, pos_ + body, record), true)) {
          pos_ = static_cast<std::size_t>(lf - text_.data()) + 1;
          ++line_;
          return true;
        }
        record.fields.clear();
        record.error.clear();
      }
    }
    const std::size_t end = pos_ < text_.size() ? record_end(pos_)
                            : at_end_           ? pos_
                                                : std::string_view::npos;
    if (end == std::string_view::npos) {
      if (!fill() && !failure_.empty()) return false;
      continue;
    }
    if (pos_ >= text_.size()) return false;
    record.line = line_;
    const std::string_view region = text_.substr(pos_, end - pos_);
    if (region.front() == '"' || region.find(",\"") != std::string_view::npos) {
      parse_quoted(pos_, end, record);
      for (std::size_t i = pos_; i < end; ++i) {
        const char c = text_[i];
        if (c == '\n' || (c == '\r' && (i + 1 >= text_.size() || text_[i + 1] != '\n'))) ++line_;
      }
    } else {
      split_plain(pos_, end, record);
      if (region.back() == '\n' || region.back() == '\r') ++line_;
    }
    pos_ = end;
    return true;
  }
}

}  // namespace zf
