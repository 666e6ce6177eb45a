#include "tools/import_tool.hpp"

#include <filesystem>
#include <functional>
#include <ostream>

#include "exams/reader.hpp"
#include "files/replace_file.hpp"
#include "text/text.hpp"
#include "tools/aiken_import.hpp"
#include "tools/gift_import.hpp"

namespace zf {

namespace {

// The test is written in pieces of about this size, as its questions are made.
constexpr std::size_t kPiece = 1 << 18;

constexpr std::string_view kNotUtf8 = "not UTF-8 (save the bank as UTF-8)";

// The last part of a category path ("$course$/top/Explorers/Spanish" gives "Spanish") that is
// no placeholder such as "$course$" and not Moodle's root "top".
std::string category_title(std::string_view category) {
  std::string_view last;
  while (!category.empty()) {
    const auto slash = category.find('/');
    const std::string_view part = blank_trimmed(category.substr(0, slash));
    category = slash == std::string_view::npos ? std::string_view() : category.substr(slash + 1);
    if (part.empty() || part == "top" || (part.front() == '$' && part.back() == '$')) continue;
    last = part;
  }
  return std::string(last);
}

void read_bank(BankFormat format, std::string_view text, BankSink& sink) {
  if (format == BankFormat::kGift) {
    read_gift(text, sink);
  } else {
    read_aiken(text, sink);
  }
}

// The first pass: every question and skip to the writer's survey, and the first category.
class Survey : public BankSink {
 public:
  explicit Survey(TestFileWriter& writer) : writer_(writer) {}
  void category(std::string_view name) override {
    if (!seen_category_) first_category_ = name;
    seen_category_ = true;
  }
  void question(const BankQuestion& q) override { writer_.survey(q); }
  void skip(BankSkip s) override { writer_.survey_skip(std::move(s)); }
  const std::string& first_category() const { return first_category_; }

 private:
  TestFileWriter& writer_;
  std::string first_category_;
  bool seen_category_ = false;
};

// The second pass: the taken questions written, handed on in pieces.
class Writing : public BankSink {
 public:
  Writing(TestFileWriter& writer, const std::function<bool(std::string_view)>& put)
      : writer_(writer), put_(put) {
    piece_.reserve(kPiece + 4096);
    piece_ = writer.header();
  }
  void category(std::string_view) override {}
  void question(const BankQuestion& q) override {
    writer_.write(q, piece_);
    if (piece_.size() >= kPiece) flush();
  }
  void skip(BankSkip) override {}
  bool flush() {
    if (!piece_.empty() && ok_) ok_ = put_(piece_);
    piece_.clear();
    return ok_;
  }

 private:
  TestFileWriter& writer_;
  const std::function<bool(std::string_view)>& put_;
  std::string piece_;
  bool ok_ = true;
};

// The first pass over a bank that is UTF-8: false when it holds no question a test takes.
bool survey_bank(BankFormat format, std::string_view text, std::string_view file_title,
                 TestFileWriter& writer) {
  Survey survey(writer);
  read_bank(format, text, survey);
  std::string title = category_title(collapse_blanks(survey.first_category()));
  if (title.empty()) title = file_title;
  return writer.finish_survey(title);
}

// The second pass; false when put failed.
bool write_bank(BankFormat format, std::string_view text, TestFileWriter& writer,
                const std::function<bool(std::string_view)>& put) {
  Writing writing(writer, put);
  read_bank(format, text, writing);
  return writing.flush();
}

}  // namespace

std::optional<BankFormat> bank_format_named(std::string_view name) {
  if (name == "gift") return BankFormat::kGift;
  if (name == "aiken") return BankFormat::kAiken;
  return std::nullopt;
}

WrittenTest import_bank(BankFormat format, std::string_view text, std::string_view file_title) {
  WrittenTest w;
  if (const int line = first_line_not_utf8(text); line > 0) {
    w.not_utf8_line = line;
    w.skipped.push_back({line, std::string(kNotUtf8)});
    return w;
  }
  TestFileWriter writer;
  if (survey_bank(format, text, file_title, writer)) {
    const std::function<bool(std::string_view)> put = [&](std::string_view piece) {
      w.bytes.append(piece);
      return true;
    };
    write_bank(format, text, writer, put);
    w.questions = writer.questions();
    w.choices = writer.choices();
  }
  w.skipped = writer.skipped();
  return w;
}

int run_import(BankFormat format, const std::string& file, const std::string& out_file,
               std::ostream& out, std::ostream& err) {
  // A bank comes in as a test file does: through the one reader's file access.
  FileBytes text;
  const WholeFileStatus status = read_input_file(file, text);
  if (status != WholeFileStatus::kRead) {
    err << file << ": cannot read: " << input_file_reason(status) << "\n";
    return 2;
  }
  if (const int line = first_line_not_utf8(text.view()); line > 0) {
    err << file << ":" << line << ": " << kNotUtf8 << "\n";
    return 2;
  }
  TestFileWriter writer;
  const bool any = survey_bank(format, text.view(), std::filesystem::path(file).stem().string(),
                               writer);
  for (const BankSkip& s : writer.skipped()) err << file << ":" << s.line << ": " << s.why << "\n";
  if (!any) {
    err << file << ": no question that a test can take; nothing is written\n";
    return 2;
  }
  // Replacing the bank by the test made from it would lose the bank.
  if (!out_file.empty() && same_file(file, out_file)) {
    err << out_file << ": cannot write: it is the question bank being imported\n";
    return 2;
  }
  ReplacementFile target;
  std::string why;
  if (!out_file.empty() && !target.open(out_file, why)) {
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  const std::function<bool(std::string_view)> put = [&](std::string_view piece) {
    if (!out_file.empty()) return target.write(piece);
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
    return static_cast<bool>(out);
  };
  const bool written = write_bank(format, text.view(), writer, put);
  if (out_file.empty()) {
    out.flush();
    // The dispatch tells why standard output failed.
    if (!written || !out) return 2;
  } else if (!target.commit(why)) {
    err << out_file << ": cannot write: " << why << "\n";
    return 2;
  }
  return writer.skipped().empty() ? 0 : 1;
}

}  // namespace zf
