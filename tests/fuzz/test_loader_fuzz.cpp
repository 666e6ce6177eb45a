// The one test file reader on any file: the bytes become SPAN.TST on drive A:, loaded twice in
// a row with ENTER keys for the error screens, and read by --check. A load either gives a whole
// test that keeps to its counts or shows the test-format screen once and leaves nothing loaded;
// --check says the test does not load exactly when the load is refused.
// Loaded for the forms as well, the file gives the same test, and keeps its own characters
// exactly when it is UTF-8 by the rule worked out here (a byte order mark, or valid UTF-8 with a
// character of more than one byte, all of them ordinary text): each line's own text is UTF-8
// and, converted, is the line as loaded (the nearest CP437 letters). A file whose every CR
// stands before an LF loads as its twin with LF line ends alone.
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
#include "text/cp437.hpp"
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

// The text before Ctrl-Z.
std::string_view text_of(std::string_view bytes) { return bytes.substr(0, bytes.find('\x1a')); }

// The code point of the strict UTF-8 sequence at pos (moving pos past it), or -1 for a byte
// that starts none.
long next_code(std::string_view t, std::size_t& pos) {
  const auto b = static_cast<unsigned char>(t[pos]);
  if (b < 0x80) return t[pos++];
  const int n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
  if (b >= 0xF5 || n == 0 || pos + static_cast<std::size_t>(n) > t.size()) {
    ++pos;
    return -1;
  }
  long code = b & (0x7F >> n);
  for (int i = 1; i < n; ++i) {
    const auto c = static_cast<unsigned char>(t[pos + static_cast<std::size_t>(i)]);
    if ((c & 0xC0) != 0x80) {
      ++pos;
      return -1;
    }
    code = code << 6 | (c & 0x3F);
  }
  const long least = n == 2 ? 0x80 : n == 3 ? 0x800 : 0x10000;
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++pos;
    return -1;
  }
  pos += static_cast<std::size_t>(n);
  return code;
}

bool valid_utf8(std::string_view t) {
  for (std::size_t pos = 0; pos < t.size();) {
    if (next_code(t, pos) < 0) return false;
  }
  return true;
}

// The test file rule: UTF-8 after a byte order mark, or when valid and of ordinary text.
bool utf8_by_the_rule(std::string_view bytes) {
  const std::string_view t = text_of(bytes);
  if (t.substr(0, 3) == "\xEF\xBB\xBF") return true;
  bool beyond = false;
  for (std::size_t pos = 0; pos < t.size();) {
    const long code = next_code(t, pos);
    if (code < 0) return false;
    if (code < 0x80) continue;
    if (!zf::ordinary_text_character(static_cast<char32_t>(code))) return false;
    beyond = true;
  }
  return beyond;
}

std::string cp437_of(std::string utf8) {
  utf8.resize(zf::utf8_to_cp437_in_place(utf8.data(), utf8.size()));
  return utf8;
}

// The same title, counts and lines as the screen shows them.
bool same_cp437_test(const zf::LoadedTest& a, const zf::LoadedTest& b) {
  if (a.title != b.title || a.question_count != b.question_count ||
      a.choice_count != b.choice_count || a.questions_read() != b.questions_read())
    return false;
  for (int q = 1; q <= a.questions_read(); ++q) {
    const zf::LineList at = a.text_lines(q), bt = b.text_lines(q);
    const zf::LineList ac = a.choices(q), bc = b.choices(q);
    if (!std::equal(at.begin(), at.end(), bt.begin(), bt.end()) ||
        !std::equal(ac.begin(), ac.end(), bc.begin(), bc.end()))
      return false;
  }
  return true;
}

// A test loaded for the forms keeps its own characters when the file is UTF-8: each of its
// lines and its title are UTF-8 and, converted, are what the screen shows. Where a line was
// cut at 255 characters (a part of 255 stands in the test), a cut may fall in the CP437 text of
// one character, which goes with the part its text starts in; there only UTF-8 is asked.
void check_originals(const zf::LoadedTest& t, bool utf8) {
  FUZZ_CHECK(t.keeps_originals() == utf8);
  if (!utf8) {
    FUZZ_CHECK(t.original_title.empty());
    return;
  }
  bool cut = t.title.size() >= kMaxLine;
  for (int q = 1; q <= t.question_count && !cut; ++q) {
    for (const std::string_view line : t.text_lines(q)) cut |= line.size() + 1 >= kMaxLine;
    for (const std::string_view line : t.choices(q)) cut |= line.size() >= kMaxLine;
  }
  FUZZ_CHECK(valid_utf8(t.original_title));
  FUZZ_CHECK(cut || cp437_of(t.original_title) == t.title);
  for (int q = 1; q <= t.question_count; ++q) {
    const std::vector<std::string> own = t.original_text_lines(q);
    const zf::LineList lines = t.text_lines(q);
    FUZZ_CHECK(own.size() == lines.size());
    auto line = lines.begin();
    for (const std::string& o : own) {
      FUZZ_CHECK(valid_utf8(o));
      FUZZ_CHECK(cut || cp437_of(o) == *line);
      ++line;
    }
    for (int c = 1; c <= t.choice_count; ++c) {
      const std::string o = t.original_choice(q, c);
      FUZZ_CHECK(valid_utf8(o));
      FUZZ_CHECK(cut || cp437_of(o) == t.choice(q, c));
    }
  }
}

// Loads the bytes as name on drive A: with choice (0: the on-screen test, 3: exam files).
zf::LoadOutcome load_as(std::string_view bytes, const std::string& name, int choice,
                        zf::LoadedTest& test) {
  {
    std::ofstream file(drive_folder() / name, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(file.good());
  }
  zf::DriveMap drives;
  FUZZ_CHECK(drives.map('A', drive_folder()));
  zf::test::ConsoleFixture f("{ENTER}", 1, nullptr, nullptr, std::move(drives));
  f.ctx().test_mode.test_choice = choice;
  zf::LoadOutcome outcome = zf::LoadOutcome::kFileMissing;
  try {
    outcome = zf::load_test(f.ctx(), "A:" + name);
  } catch (const zf::ProgramExit&) {
    FUZZ_CHECK(false);
  }
  test = f.ctx().loaded_test;
  return outcome;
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

  // Loaded for exam files: the same test, with its own characters when it is UTF-8.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zf::LoadedTest forms_test;
  const zf::LoadOutcome forms = load_as(bytes, "FORM.TST", 3, forms_test);
  FUZZ_CHECK(forms == first);
  if (forms == zf::LoadOutcome::kLoaded) {
    FUZZ_CHECK(same_cp437_test(forms_test, first_test));
    FUZZ_CHECK(!first_test.keeps_originals());
    check_originals(forms_test, utf8_by_the_rule(bytes));
  }

  // Every CR before an LF: the twin with LF line ends alone loads as the same test.
  bool cr_before_lf = true;
  for (std::size_t at = bytes.find('\r'); at != std::string_view::npos && cr_before_lf;
       at = bytes.find('\r', at + 1))
    cr_before_lf = at + 1 < bytes.size() && bytes[at + 1] == '\n';
  if (cr_before_lf && bytes.find('\r') != std::string_view::npos) {
    std::string twin;
    for (const char c : bytes) {
      if (c != '\r') twin += c;
    }
    zf::LoadedTest twin_test;
    const zf::LoadOutcome twin_outcome = load_as(twin, "TWIN.TST", 3, twin_test);
    FUZZ_CHECK(twin_outcome == forms);
    if (twin_outcome == zf::LoadOutcome::kLoaded) FUZZ_CHECK(twin_test == forms_test);
  }
  return 0;
}
