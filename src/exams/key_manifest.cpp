#include "exams/key_manifest.hpp"

#include <algorithm>

#include "console/csv.hpp"
#include "exams/file_names.hpp"
#include "exams/on_screen.hpp"
#include "frame/error_screens.hpp"
#include "frame/prompts.hpp"

namespace zf {

namespace {

constexpr int kManifestFile = 2;

}  // namespace

std::string key_manifest_name(char drive, int group) {
  return std::string(1, drive) + ":" + std::string(test_name(group)) + "_KEY.CSV";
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
  // The first text line of each question, as the forms show it, found once.
  std::vector<std::string> texts(static_cast<std::size_t>(test.question_count) + 1);
  for (int q = 1; q <= test.question_count; ++q) {
    const std::vector<std::string> lines = shown_text_lines(ctx, q);
    if (!lines.empty()) texts[q] = trim_blanks(lines.front());
  }
  c.write_file_text(kManifestFile, kManifestHeader);
  for (const FormKey& form : forms) {
    for (std::size_t i = 0; i < form.questions.size() && !ctx.error_seen; ++i) {
      const std::string digits = form.digits.substr(i * choices, choices);
      const auto right = digits.find('1');
      const char letter = right == std::string::npos ? '@' : static_cast<char>('A' + right);
      const int q = form.questions[i];
      c.write_file_text(kManifestFile, csv_row({std::string(1, form.letter), std::to_string(i + 1),
                                                std::to_string(q), std::string(1, letter), digits,
                                                texts[q], seed, test.file_sha256}));
    }
  }
  c.close_file(kManifestFile);
  if (ctx.error_seen) return false;
  disarm_error_screen(ctx);
  return true;
}

}  // namespace zf
