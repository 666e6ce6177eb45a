// The one test file reader on any file: the bytes become SPAN.TST on drive A:, loaded twice in
// a row with ENTER keys for the error screens, and read by --check. A load either gives a whole
// test that keeps to its counts or shows the test-format screen once and leaves nothing loaded;
// --check says the test does not load exactly when the load is refused.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "exams/loader.hpp"
#include "fuzz/fuzz_check.hpp"
#include "support/console_fixture.hpp"
#include "text/text.hpp"
#include "tools/check_tool.hpp"

namespace {

constexpr int kMaxQuestions = 32767;
constexpr int kMaxChoices = 26;
constexpr std::size_t kMaxLine = 255;

// The folder mapped as drive A:, made once per run and removed at its end.
const std::filesystem::path& drive_folder() {
  static const std::filesystem::path folder = [] {
    std::string name = (std::filesystem::temp_directory_path() / "zf_fuzz_XXXXXX").string();
    FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
    std::atexit([] { std::filesystem::remove_all(drive_folder()); });
    return std::filesystem::path(name);
  }();
  return folder;
}

void check_loaded(zf::test::ConsoleFixture& f) {
  const zf::Context& ctx = f.ctx();
  const zf::LoadedTest& t = ctx.loaded_test;
  FUZZ_CHECK(!ctx.error_seen);
  FUZZ_CHECK(ctx.armed_screen == zf::ErrorScreen::kNone);
  FUZZ_CHECK(t.question_count >= 0 && t.question_count <= kMaxQuestions);
  FUZZ_CHECK(t.choice_count >= 1 && t.choice_count <= kMaxChoices);
  const auto questions = static_cast<std::size_t>(t.question_count);
  FUZZ_CHECK(t.questions_read() == t.question_count);
  FUZZ_CHECK(t.question_order.size() == questions);
  FUZZ_CHECK(t.choice_order.size() ==
             static_cast<std::size_t>(std::max(t.question_count, t.choice_count)));
  for (int q = 1; q <= t.question_count; ++q) {
    FUZZ_CHECK(t.choices(q).size() == static_cast<std::size_t>(t.choice_count));
    for (const std::string_view line : t.text_lines(q)) FUZZ_CHECK(line.size() < kMaxLine);
    for (const std::string_view choice : t.choices(q)) {
      FUZZ_CHECK(choice.size() <= kMaxLine);
      // Left-justified within its length, and not a question text line.
      FUZZ_CHECK(choice.empty() || choice[0] != '\\');
      FUZZ_CHECK(choice.find_first_not_of(' ') == std::string_view::npos || choice[0] != ' ');
    }
  }
  if (t.question_count > 0) {
    // The progress line stands on row 19 with the last question's number.
    const std::string row = f.row(19);
    FUZZ_CHECK(row.substr(0, 13) == "  LOADING ** ");
    const std::string number = " ** TEST FILE, Question #" + zf::number_text(t.question_count);
    FUZZ_CHECK(row.find(number) != std::string::npos);
  }
}

void check_refused(zf::test::ConsoleFixture& f) {
  const zf::Context& ctx = f.ctx();
  FUZZ_CHECK(ctx.error_seen);
  FUZZ_CHECK(ctx.armed_screen == zf::ErrorScreen::kNone);
  FUZZ_CHECK(ctx.loaded_test == zf::LoadedTest{});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    std::ofstream file(drive_folder() / "SPAN.TST", std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(file.good());
  }
  zf::DriveMap drives;
  FUZZ_CHECK(drives.map('A', drive_folder()));
  // One ENTER for each load's test-format screen, if it shows.
  zf::test::ConsoleFixture f("{ENTER}{ENTER}", 1, nullptr, nullptr, std::move(drives));

  zf::LoadOutcome first = zf::LoadOutcome::kFileMissing;
  zf::LoadedTest first_test;
  for (int load = 1; load <= 2; ++load) {
    zf::LoadOutcome outcome = zf::LoadOutcome::kFileMissing;
    try {
      outcome = zf::load_test(f.ctx(), "A:SPAN.TST");
    } catch (const zf::ProgramExit&) {
      // More key waits than one error screen per load.
      FUZZ_CHECK(false);
    }
    FUZZ_CHECK(outcome != zf::LoadOutcome::kFileMissing);
    if (outcome == zf::LoadOutcome::kLoaded) {
      check_loaded(f);
    } else {
      check_refused(f);
    }
    if (load == 1) {
      first = outcome;
      first_test = f.ctx().loaded_test;
    } else {
      // Loading the same file again gives the same test.
      FUZZ_CHECK(outcome == first);
      FUZZ_CHECK(f.ctx().loaded_test == first_test);
      // Each refused load waited for exactly one ENTER.
      FUZZ_CHECK(f.front_end().keys_left() == (outcome == zf::LoadOutcome::kLoaded));
    }
  }

  // --check reads the same file through the same reader.
  std::ostringstream out;
  std::ostringstream err;
  const std::string path = (drive_folder() / "SPAN.TST").string();
  const int status = zf::run_check(path, out, err);
  FUZZ_CHECK(err.str().empty());
  FUZZ_CHECK(status == 0 || status == 1);
  FUZZ_CHECK((status == 0) == out.str().empty());
  const bool refused = out.str().find("; the test does not load\n") != std::string::npos;
  FUZZ_CHECK(refused == (first == zf::LoadOutcome::kBadFormat));
  return 0;
}
