/*
 * Writes fields as comma-separated text and walks such text back into records. Writing runs
 * through append_csv_field, which settles the apostrophe guard and the quoting. Reading runs
 * through next, which picks read_quoted or read_plain by a field's first character; both leave
 * pos_ at a comma, a line end or the end of the text, and next goes on from there. The reader
 * keeps the guard, so callers strip it with csv_unguarded. It only views the text, which must
 * outlive it.
 */
#include "files/csv.hpp"

#include <algorithm>

namespace zf {

bool csv_formula_start(std::string_view field) {
  const std::size_t at = field.find_first_not_of('\'');
  if (at == std::string_view::npos) return false;
  const char c = field[at];
  return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r';
}

std::string_view csv_unguarded(std::string_view field) {
  if (!field.empty() && field.front() == '\'' && csv_formula_start(field)) field.remove_prefix(1);
  return field;
}

void append_csv_field(std::string& out, std::string_view text) {
  // Text that already has an apostrophe before a formula start gets one more: '=A1 goes out as
  // ''=A1, and csv_unguarded takes off just one, giving '=A1 back.
  const bool guarded = csv_formula_start(text);
  const bool quoted = std::any_of(text.begin(), text.end(), [](char c) {
    return c == ',' || c == '"' || c == '\r' || c == '\n';
  });
  if (!quoted) {
    if (guarded) out += '\'';
    out.append(text);
    return;
  }
  out += '"';
  if (guarded) out += '\'';
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

std::string csv_field(std::string_view text) {
  std::string out;
  append_csv_field(out, text);
  return out;
}

std::string csv_row(const std::vector<std::string>& fields) {
  std::string out;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) out += ',';
    append_csv_field(out, fields[i]);
  }
  out += "\r\n";
  return out;
}

CsvReader::CsvReader(std::string_view text) : text_(text) {
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool CsvReader::at_line_end() const {
  return pos_ >= text_.size() || text_[pos_] == '\r' || text_[pos_] == '\n';
}

void CsvReader::skip_line_end() {
  if (pos_ >= text_.size()) return;
  if (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ++pos_;
  ++pos_;
  ++line_;
}

// From the opening quote to the closing one; line ends inside are part of the field.
void CsvReader::read_quoted(std::string& field, std::string& error) {
  ++pos_;
  for (;;) {
    const std::size_t quote = text_.find('"', pos_);
    const std::size_t end = quote == std::string_view::npos ? text_.size() : quote;
    for (std::size_t i = pos_; i < end; ++i) {
      const char c = text_[i];
      // CR LF counts once, at its LF; a CR counts by itself only when no LF follows within this
      // stretch.
      if (c == '\n' || (c == '\r' && (i + 1 >= end || text_[i + 1] != '\n'))) ++line_;
    }
    // An oversized stretch is left out but still scanned, so line_ stays right and the closing
    // quote is found.
    if (field.size() + (end - pos_) <= kMaxField)
      field.append(text_.substr(pos_, end - pos_));
    else if (error.empty())
      error = "a field is longer than 1 MB";
    pos_ = end;
    if (quote == std::string_view::npos) {
      if (error.empty()) error = "a quoted field is not closed";
      return;
    }
    // Past the quote: a second one right behind it stands for a literal quote, so "a""b" reads as
    // a"b.
    ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      if (field.size() < kMaxField) field += '"';
      ++pos_;
      continue;
    }
    if (pos_ < text_.size() && text_[pos_] != ',' && !at_line_end()) {
      if (error.empty()) error = "text after a closing quote";
      while (pos_ < text_.size() && text_[pos_] != ',' && !at_line_end()) ++pos_;
    }
    return;
  }
}

void CsvReader::read_plain(std::string& field) {
  const std::size_t start = pos_;
  while (pos_ < text_.size() && text_[pos_] != ',' && !at_line_end()) ++pos_;
  field.assign(text_.substr(start, pos_ - start));
}

bool CsvReader::next(CsvRecord& record) {
  // Emptied, not replaced: the list of fields keeps its room from one record to the next.
  record.line = 0;
  record.fields.clear();
  record.error.clear();
  while (pos_ < text_.size() && (text_[pos_] == '\r' || text_[pos_] == '\n')) skip_line_end();
  if (pos_ >= text_.size()) return false;
  record.line = line_;
  std::string field;
  for (;;) {
    field.clear();
    if (pos_ < text_.size() && text_[pos_] == '"') {
      read_quoted(field, record.error);
    } else {
      read_plain(field);
      if (field.size() > kMaxField) {
        field.clear();
        if (record.error.empty()) record.error = "a field is longer than 1 MB";
      }
    }
    // Surplus fields are read and dropped, so pos_ still reaches the record's end and the next
    // call starts on a new record.
    if (record.fields.size() < kMaxFields) {
      record.fields.push_back(std::move(field));
    } else if (record.error.empty()) {
      record.error = "more than 1024 fields";
    }
    if (pos_ < text_.size() && text_[pos_] == ',') {
      // A comma promises another field even at the end of the text: "a," gives two, the second
      // empty.
      ++pos_;
      continue;
    }
    skip_line_end();
    return true;
  }
}

}  // namespace zf
