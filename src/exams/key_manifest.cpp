#include "exams/key_manifest.hpp"

#include <algorithm>
#include <charconv>

#include "exams/file_names.hpp"
#include "exams/on_screen.hpp"
#include "files/csv.hpp"
#include "frame/error_screens.hpp"
#include "frame/prompts.hpp"

namespace zf {

namespace {

constexpr int kManifestFile = 2;
constexpr std::size_t kPiece = 1 << 16;
constexpr std::string_view kAnswerLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void append_number(std::string& out, std::size_t n) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

}  // namespace

std::string key_manifest_name(char drive, int group) {
  return std::string(1, drive) + ":" + key_manifest_base(test_name(group));
}

bool write_key_manifest(Context& ctx, char drive, const std::vector<FormKey>& forms) {
  Console& c = ctx.console;
  const LoadedTest& test = ctx.loaded_test;
  const auto choices = static_cast<std::size_t>(test.choice_count);
  ctx.error_seen = false;
  arm_error_screen(ctx, ErrorScreen::kDiskOrDrive);
  c.open_file(key_manifest_name(drive, ctx.test_mode.test_group), 'O', kManifestFile);
  if (ctx.error_seen) return false;
  const std::string seed = std::to_string(c.seed());
  // The first text line of each question, as the forms show it, found and quoted once: every
  // form has a row of each question.
  std::vector<std::string> texts(static_cast<std::size_t>(test.question_count) + 1);
  for (int q = 1; q <= test.question_count; ++q) {
    const std::vector<std::string> lines = shown_text_lines(ctx, q);
    append_csv_field(texts[q], lines.empty() ? std::string() : trim_blanks(lines.front()));
  }
  // Rows go out in large pieces: a manifest of 26 forms of a long test is millions of bytes.
  std::string rows = kManifestHeader;
  const std::string tail = "," + seed + "," + csv_field(test.file_sha256) + "\r\n";
  for (const FormKey& form : forms) {
    for (std::size_t i = 0; i < form.questions.size() && !ctx.error_seen; ++i) {
      const std::string_view digits = std::string_view(form.digits).substr(i * choices, choices);
      const auto right = digits.find('1');
      const int q = form.questions[i];
      rows += form.letter;
      rows += ',';
      append_number(rows, i + 1);
      rows += ',';
      append_number(rows, static_cast<std::size_t>(q));
      rows += ',';
      append_csv_field(rows, right == std::string_view::npos
                                 ? std::string_view("@")
                                 : std::string_view(&kAnswerLetters[right], 1));
      rows += ',';
      rows += digits;
      rows += ',';
      rows += texts[q];
      rows += tail;
      if (rows.size() >= kPiece) {
        c.write_file_text(kManifestFile, rows);
        rows.clear();
      }
    }
  }
  c.write_file_text(kManifestFile, rows);
  c.close_file(kManifestFile);
  if (ctx.error_seen) return false;
  disarm_error_screen(ctx);
  return true;
}

}  // namespace zf
