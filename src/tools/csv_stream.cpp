#include "tools/csv_stream.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "files/whole_file.hpp"
#include "text/processor.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZF_SPLIT_AVX2 1
#endif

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

// The bytes a line is split at.
struct Splitting {
  bool at[256] = {};
  constexpr Splitting() { at[','] = at['"'] = at['\r'] = at['\n'] = true; }
};
constexpr Splitting kSplitting;

}  // namespace

CsvStream::CsvStream() : wide_(has_avx2()) {}

CsvStream::CsvStream(std::string_view text)
    : text_(text), wide_(has_avx2()), total_size_(text.size()) {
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
  struct stat st {};
  if (::fstat(fileno(file_), &st) == 0) total_size_ = static_cast<std::size_t>(st.st_size);
  at_end_ = false;
  file_start_ = true;
  return true;
}

// Keeps what is not read yet and adds the next piece of the file; false at its end, or when it
// cannot go on (failure_ says why).
bool CsvStream::fill() {
  if (at_end_) return false;
  std::size_t held = text_.size() - pos_;
  if (held > 0 && pos_ > 0) std::memmove(owned_.get(), text_.data() + pos_, held);
  pos_ = 0;
  text_ = std::string_view(owned_.get(), held);
  if (held >= record_limit_) {
    failure_ = "a row is longer than 16 MB";
    at_end_ = true;
    return false;
  }
  // At the start of the file, enough is read to know whether it opens with a byte order mark.
  std::size_t got = 0;
  do {
    if (held + piece_ > room_) {
      const std::size_t room = std::max(held + piece_, room_ * 2);
      auto bigger = std::make_unique_for_overwrite<char[]>(room);
      if (held > 0) std::memcpy(bigger.get(), owned_.get(), held);
      owned_ = std::move(bigger);
      room_ = room;
    }
    const std::size_t piece = std::fread(owned_.get() + held, 1, piece_, file_);
    held += piece;
    got += piece;
    if (piece < piece_) {
      if (std::ferror(file_)) failure_ = std::strerror(errno ? errno : EIO);
      at_end_ = true;
    }
  } while (file_start_ && held < 3 && !at_end_);
  text_ = std::string_view(owned_.get(), held);
  if (file_start_) {
    if (text_.substr(0, 3) == kByteOrderMark) pos_ = 3;
    file_start_ = false;
  }
  return failure_.empty() && (got > 0 || at_end_);
}

namespace {

// Bit i: the byte at i splits a line (LF, CR, a comma or a quote); 16 bytes from at.
std::uint32_t splitting_bytes(const char* at) {
#if defined(__SSE2__)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i ends = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n')),
                                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\r')));
  const __m128i marks = _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                                     _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_or_si128(ends, marks)));
#else
  std::uint32_t bits = 0;
  for (int i = 0; i < 16; ++i)
    bits |= std::uint32_t{kSplitting.at[static_cast<unsigned char>(at[i])]} << i;
  return bits;
#endif
}

// What one look along a line found: where it ends, where its first commas and quotes stand,
// whether it holds a quote.
struct LineShape {
  static constexpr std::size_t kMarks = 16;
  std::size_t end = std::string_view::npos;  // its CR LF or LF; npos: none held, or a lone CR
  std::size_t marks = 0;                     // commas and quotes, counted on past kMarks
  std::uint32_t mark[kMarks];                // from the line's start
  bool quoted = false;
};

// Takes the splitting bytes marked from at of the line from from: true once its end is found,
// or a CR that ends no line (end left npos).
[[gnu::always_inline]] inline bool take(LineShape& shape, std::uint32_t marks, std::size_t at,
                                        const char* text, std::size_t from, std::size_t size) {
  for (; marks != 0; marks &= marks - 1) {
    const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(marks));
    const char c = text[i];
    if (c == ',' || c == '"') {
      if (shape.marks < LineShape::kMarks)
        shape.mark[shape.marks] = static_cast<std::uint32_t>(i - from);
      ++shape.marks;
      shape.quoted |= c == '"';
    } else {
      // The one CR a line may hold stands just before its LF.
      if (c == '\n' || (i + 1 < size && text[i + 1] == '\n')) shape.end = i;
      return true;
    }
  }
  return false;
}

// Looks along the line from from, at is where to go on: 16 bytes at a time, the last few one by
// one, no further than limit.
void narrow_shape(const char* text, std::size_t from, std::size_t at, std::size_t size,
                  std::size_t limit, LineShape& shape) {
  for (; at + 16 <= size; at += 16) {
    if (at > limit) return;
    const std::uint32_t marks = splitting_bytes(text + at);
    if (marks != 0 && take(shape, marks, at, text, from, size)) return;
  }
  std::uint32_t marks = 0;
  for (std::size_t i = at; i < size; ++i)
    marks |= std::uint32_t{kSplitting.at[static_cast<unsigned char>(text[i])]} << (i - at);
  take(shape, marks, at, text, from, size);
}

#if defined(ZF_SPLIT_AVX2)
// The same 32 bytes at a time, on a processor with AVX2.
__attribute__((target("avx2"))) void wide_shape(const char* text, std::size_t from,
                                                std::size_t size, std::size_t limit,
                                                LineShape& shape) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  const __m256i comma = _mm256_set1_epi8(',');
  const __m256i quote = _mm256_set1_epi8('"');
  std::size_t at = from;
  for (; at + 32 <= size; at += 32) {
    if (at > limit) return;
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i marks = _mm256_or_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, lf), _mm256_cmpeq_epi8(bytes, cr)),
        _mm256_or_si256(_mm256_cmpeq_epi8(bytes, comma), _mm256_cmpeq_epi8(bytes, quote)));
    const auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(marks));
    if (bits != 0 && take(shape, bits, at, text, from, size)) return;
  }
  narrow_shape(text, from, at, size, limit, shape);
}
#endif

}  // namespace

// The common line, from pos_ to an LF held (or CR LF), without another CR: split at its commas,
// or by split_quoted_line when it holds a quote. False for any other, which the general reading
// takes (record left empty).
bool CsvStream::split_line(CsvLine& record) {
  const char* const text = text_.data();
  const std::size_t size = text_.size();
  const std::size_t limit = pos_ + CsvReader::kMaxField;
  LineShape shape;
#if defined(ZF_SPLIT_AVX2)
  if (wide_) {
    wide_shape(text, pos_, size, limit, shape);
  } else {
    narrow_shape(text, pos_, pos_, size, limit, shape);
  }
#else
  narrow_shape(text, pos_, pos_, size, limit, shape);
#endif
  const std::size_t end = shape.end;
  if (end == std::string_view::npos || end - pos_ > CsvReader::kMaxField) return false;
  record.line = line_;
  record.quoted = shape.quoted;
  if (shape.marks > LineShape::kMarks) {
    if (!shape.quoted) {
      split_plain(pos_, end, record);
    } else if (!split_quoted_line(pos_, end, record)) {
      record.fields.clear();
      record.line = 0;
      return false;
    }
  } else if (!shape.quoted) {
    std::size_t start = pos_;
    for (std::size_t k = 0; k < shape.marks; ++k) {
      const std::size_t comma = pos_ + shape.mark[k];
      record.fields.emplace_back(text + start, comma - start);
      start = comma + 1;
    }
    record.fields.emplace_back(text + start, end - start);
  } else if (!split_marked_line(end, shape.mark, shape.marks, record)) {
    record.fields.clear();
    record.line = 0;
    return false;
  }
  pos_ = end + (text[end] == '\r' ? 2 : 1);
  ++line_;
  return true;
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

// The field with its doubled quotes made single, in the copies-th copy kept for the record.
std::string_view CsvStream::unquoted(std::string_view field, std::size_t& copies) {
  if (copies == unquoted_.size()) unquoted_.emplace_back();
  std::string& copy = unquoted_[copies++];
  copy.clear();
  for (std::size_t i = 0; i < field.size(); ++i) {
    copy += field[i];
    if (field[i] == '"') ++i;
  }
  return copy;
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
      if (doubled) field = unquoted(field, copies);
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

// split_quoted_line for a line whose commas and quotes stand at pos_ + at[0 .. count), found
// as the line was looked along: the quotes are matched without another search.
bool CsvStream::split_marked_line(std::size_t to, const std::uint32_t* at, std::size_t count,
                                  CsvLine& record) {
  const char* const text = text_.data();
  std::size_t copies = 0;
  std::size_t k = 0;  // the next mark to look at
  std::size_t start = pos_;
  for (;;) {
    std::string_view field;
    std::size_t end;  // the comma after the field, or to
    if (start < to && text[start] == '"') {
      while (k < count && pos_ + at[k] <= start) ++k;
      bool doubled = false;
      std::size_t quote;
      for (;;) {
        while (k < count && text[pos_ + at[k]] != '"') ++k;
        if (k == count) return false;
        quote = pos_ + at[k++];
        // A doubled quote is the next mark.
        if (quote + 1 < to && text[quote + 1] == '"') {
          doubled = true;
          ++k;
          continue;
        }
        break;
      }
      end = quote + 1;
      if (end < to && text[end] != ',') return false;
      field = text_.substr(start + 1, quote - start - 1);
      if (doubled) field = unquoted(field, copies);
    } else {
      while (k < count && (pos_ + at[k] < start || text[pos_ + at[k]] != ',')) ++k;
      end = k < count ? pos_ + at[k] : to;
      field = text_.substr(start, end - start);
    }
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
  record.quoted = false;
  for (;;) {
    // Empty lines give no record; a CR at the end of what is held may be half of a CR LF.
    while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) {
      if (text_[pos_] == '\r' && pos_ + 1 == text_.size() && !at_end_) break;
      pos_ += text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
      ++line_;
    }
    // The common line: ended by LF (or CR LF), without another CR.
    if (pos_ < text_.size() && text_[pos_] != '\r' && split_line(record)) return true;
    const std::size_t end = pos_ < text_.size() ? record_end(pos_)
                            : at_end_           ? pos_
                                                : std::string_view::npos;
    if (end == std::string_view::npos) {
      if (!fill() && !failure_.empty()) return false;
      continue;
    }
    if (pos_ >= text_.size()) return false;
    record.line = line_;
    record.quoted = true;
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
