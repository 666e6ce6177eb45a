#include "exams/key_manifest.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "exams/file_names.hpp"
#include "exams/on_screen.hpp"
#include "files/csv.hpp"
#include "files/whole_file.hpp"
#include "frame/prompts.hpp"
#include "text/cp437.hpp"
#include "text/piece_buffer.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr int kManifestFile = 2;
constexpr std::size_t kPiece = 1 << 16;
constexpr int kMostNames = 99;

// Keeps the first failure of the services instead of showing a screen for it.
class FirstFailure final : public ErrorReporter {
 public:
  void raise_error(int number) override {
    if (number_ == 0) number_ = number;
  }
  int number() const { return number_; }

 private:
  int number_ = 0;
};

std::string reason_of(int number) {
  switch (number) {
    case kErrDiskFull:
      return "the disk is full";
    case kErrPermissionDenied:
      return "permission denied";
    case kErrDiskNotReady:
      return "the drive is not ready";
    case kErrPathNotFound:
    case kErrFileNotFound:
      return "no such folder";
    case kErrBadFileName:
      return "the name is too long";
    default:
      return "the write failed";
  }
}

// The path the manifest of this name would have, or an error number.
int path_of(const Context& ctx, const ManifestPlace& place, const std::string& base,
            std::filesystem::path& path) {
  if (place.drive == 0) {
    path = place.folder / cp437_to_utf8(base);
    return 0;
  }
  return ctx.console.drives().resolve(std::string(1, place.drive) + ":" + base, true, path);
}

// Nothing stands at path, or a manifest of ours that may be replaced.
bool free_for_manifest(const std::filesystem::path& path) {
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found) return true;
  if (!std::filesystem::is_regular_file(path, ec)) return false;
  std::string bytes;
  if (read_whole_file(path.string(), bytes) != WholeFileStatus::kRead) return false;
  return is_key_manifest(bytes);
}

std::string numbered_name(const std::string& test, int n) {
  const std::string base = key_manifest_base(test);
  if (n == 1) return base;
  const std::string end(kKeyManifestEnd);
  return test + end.substr(0, end.size() - 4) + "-" + std::to_string(n) + ".CSV";
}

// The rows of the forms, in UTF-8, handed to write in large pieces: a manifest of 26 forms of
// a long test is millions of bytes.
template <class Write>
void make_rows(Context& ctx, const std::vector<FormKey>& forms, Write&& write) {
  const LoadedTest& test = ctx.loaded_test;
  const auto choices = static_cast<std::size_t>(test.choice_count);
  // The first text line of each question, as the forms show it, found and quoted once: every
  // form has a row of each question.
  std::vector<std::string> texts(static_cast<std::size_t>(test.question_count) + 1);
  // A test read from UTF-8 gives its own characters, those CP437 lacks included.
  const bool originals = test.keeps_originals();
  for (int q = 1; q <= test.question_count; ++q) {
    const std::vector<std::string> lines =
        originals ? shown_original_text_lines(ctx, q) : shown_text_lines(ctx, q);
    std::string first = lines.empty() ? std::string() : trim_blanks(lines.front());
    append_csv_field(texts[q], originals ? first : cp437_to_utf8(first));
  }
  PieceBuffer rows;
  rows.append(kManifestHeader);
  const std::string tail =
      "," + std::to_string(ctx.console.seed()) + "," + csv_field(test.file_sha256()) + "\r\n";
  // No right answer: "@", guarded as a spreadsheet formula would be.
  const std::string none = csv_field("@");
  for (const FormKey& form : forms) {
    for (std::size_t i = 0; i < form.questions.size(); ++i) {
      const std::string_view digits = std::string_view(form.digits).substr(i * choices, choices);
      const auto right = digits.find('1');
      const int q = form.questions[i];
      // The letter and the two numbers: 1 + 1 + 20 + 1 + 20 + 1 bytes at most.
      char* const start = rows.room_for(44);
      char* at = start;
      *at++ = form.letter;
      *at++ = ',';
      at = std::to_chars(at, at + 20, i + 1).ptr;
      *at++ = ',';
      at = std::to_chars(at, at + 20, static_cast<std::size_t>(q)).ptr;
      *at++ = ',';
      rows.advance(static_cast<std::size_t>(at - start));
      if (right == std::string_view::npos) {
        rows.append(none);
      } else {
        rows.push_back(static_cast<char>('A' + right));
      }
      rows.push_back(',');
      rows.append(digits);
      rows.push_back(',');
      rows.append(texts[q]);
      rows.append(tail);
      if (rows.size() >= kPiece) {
        write(rows.view());
        rows.clear();
      }
    }
  }
  write(rows.view());
}

}  // namespace

std::string key_manifest_name(char drive, std::string_view test) {
  return std::string(1, drive) + ":" + key_manifest_base(test);
}

bool is_key_manifest(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  std::string_view header = kManifestHeader;
  header.remove_suffix(2);
  if (bytes.substr(0, header.size()) != header) return false;
  const std::string_view rest = bytes.substr(header.size());
  return rest.empty() || rest[0] == '\r' || rest[0] == '\n';
}

ManifestWritten write_key_manifest(Context& ctx, const ManifestPlace& place,
                                   const std::vector<FormKey>& forms) {
  Console& c = ctx.console;
  const std::string test = current_test_name(ctx.test_mode);
  ManifestWritten result;
  result.name = key_manifest_base(test);
  FirstFailure failure;
  ErrorReporter* const screens = c.error_reporter();
  c.set_error_reporter(&failure);
  std::filesystem::path path;
  int error = 0;
  for (int n = 1; n <= kMostNames; ++n) {
    const std::string base = numbered_name(test, n);
    error = path_of(ctx, place, base, path);
    if (error != 0) break;
    if (!free_for_manifest(path)) continue;
    result.name = base;
    result.renamed = n > 1;
    break;
  }
  if (error == 0 && path.empty()) error = kErrFileNotFound;
  if (error == 0) {
    c.open_system_file(path, 'O', kManifestFile);
    if (failure.number() == 0) {
      make_rows(ctx, forms, [&](std::string_view rows) {
        if (failure.number() == 0) c.write_file_bytes(kManifestFile, rows);
      });
      c.close_file(kManifestFile);
    }
    error = failure.number();
  }
  c.set_error_reporter(screens);
  result.written = error == 0;
  if (!result.written) result.why = reason_of(error);
  return result;
}

}  // namespace zf
