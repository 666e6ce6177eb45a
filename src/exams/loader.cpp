#include "exams/loader.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "console/text.hpp"
#include "exams/whole_numbers.hpp"
#include "frame/error_screens.hpp"
#include "frame/prompts.hpp"

namespace zf {

namespace {

// The counts are 16-bit integers of which the loaded test needs at least one choice.
constexpr double kMaxCount = 32767;

// Rewritten in place for every question; past the last explorer the name is left blank. Only
// the lines someone can see are drawn: those the terminal is about to show, and the last.
void show_progress(Context& ctx, int q, std::size_t name_width) {
  Console& c = ctx.console;
  if (q != ctx.loaded_test.question_count && !c.present_due()) return;
  std::string line = "LOADING ** ";
  if (q <= kExplorerCount) {
    line += ctx.table.field(q, kName);
  } else {
    line.append(name_width, ' ');
  }
  // put_number's text of q: sign position, digits, one blank.
  line += " ** TEST FILE, Question #" + whole_number_text(q) + " ";
  line.append(15, ' ');
  c.move_cursor(19, 3);
  c.put_line(line);
  c.present_if_due();
}

std::size_t longest_name(const Context& ctx) {
  std::size_t width = 0;
  for (int r = 1; r <= kExplorerCount; ++r)
    width = std::max(width, ctx.table.field(r, kName).size());
  return width;
}

// A line that begins with blanks, to be moved to the left once the whole text is held.
struct BlankStart {
  std::size_t start;
  std::size_t length;
};

// Reads the lines of the next question until it has all its choices; false when a read failed.
// A line's first character after the move to the left decides whether it is a text line.
bool read_question(Context& ctx, std::vector<BlankStart>& blank_starts) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  while (test.choices_of_question() < test.choice_count) {
    std::size_t start = 0;
    const std::string_view line = c.find_file_line(1, start);
    if (ctx.error_seen) return false;
    const std::size_t first = line.find_first_not_of(' ');
    if (first != 0 && first != std::string_view::npos) blank_starts.push_back({start, line.size()});
    if (first != std::string_view::npos && line[first] == '\\') {
      test.add_text_line(start + 1, line.size() - 1);
    } else {
      test.add_choice(start, line.size());
    }
  }
  test.end_question();
  return true;
}

}  // namespace

void left_justify_in_place(char* line, std::size_t length) {
  std::size_t first = 0;
  while (first < length && line[first] == ' ') ++first;
  if (first == 0 || first == length) return;
  std::memmove(line, line + first, length - first);
  std::memset(line + length - first, ' ', first);
}

std::string left_justify(std::string line) {
  left_justify_in_place(line.data(), line.size());
  return line;
}

LoadOutcome load_test(Context& ctx, const std::string& file_name) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  clear_window(ctx, 15, 1, 22, 80, 0, 0);
  ctx.error_seen = false;
  arm_error_screen(ctx, ErrorScreen::kTestFile);
  test.clear();
  // Forms written to disk carry the digest of the file they were made from.
  if (ctx.test_mode.test_choice == 3) {
    c.open_file_with_digest(file_name, 1);
  } else {
    c.open_file(file_name, 'I', 1);
  }
  disarm_error_screen(ctx);
  if (ctx.error_seen) return LoadOutcome::kFileMissing;
  test.file_sha256 = c.file_sha256(1);

  arm_error_screen(ctx, ErrorScreen::kTestFormat);
  const auto abandon = [&] {
    disarm_error_screen(ctx);
    c.close_file(1);
    test.clear();
    return LoadOutcome::kBadFormat;
  };
  const std::string title = c.read_file_item(1);
  if (ctx.error_seen) return abandon();
  const double questions = std::nearbyint(c.read_file_number(1));
  if (ctx.error_seen) return abandon();
  const double choices = std::nearbyint(c.read_file_number(1));
  if (ctx.error_seen) return abandon();
  if (questions < 0 || questions > kMaxCount || choices < 1 || choices > kMaxCount) {
    run_error_screen(ctx, ErrorScreen::kTestFormat, kErrIllegalFunctionCall);
    return abandon();
  }

  test.title = title;
  test.question_count = static_cast<int>(questions);
  test.choice_count = static_cast<int>(choices);
  // Lines are kept as places in the file's text as they are read, so a count larger than the
  // file holds costs nothing before the read runs past the end.
  test.reserve_lines();
  std::vector<BlankStart> blank_starts;
  const std::size_t name_width = longest_name(ctx);
  for (int q = 1; q <= test.question_count; ++q) {
    show_progress(ctx, q, name_width);
    if (!read_question(ctx, blank_starts)) return abandon();
  }
  std::string text = c.release_file_text(1);
  for (const BlankStart& b : blank_starts) left_justify_in_place(text.data() + b.start, b.length);
  test.adopt_text(std::move(text));
  test.question_order.assign(test.question_count, 0);
  test.choice_order.assign(std::max(test.question_count, test.choice_count), 0);
  test.key_lines.assign(test.question_count, {});

  disarm_error_screen(ctx);
  return LoadOutcome::kLoaded;
}

bool confirm_test(Context& ctx) {
  Console& c = ctx.console;
  const LoadedTest& test = ctx.loaded_test;
  c.clear_screen();
  c.move_cursor(5, 5);
  c.put_text(" The number of questions for ( " + test.title + " ) are (");
  c.put_number(test.question_count);
  c.put_line(") and");
  c.put_text("  the number of choices per question are (");
  c.put_number(test.choice_count);
  c.put_line(").");
  c.put_line("  The header is ... ( " + test.title + " ).");
  draw_frame(ctx, 1, 75, 4, 8, 233);
  for (;;) {
    c.move_cursor(10, 5);
    c.put_text("Correct (Y/N)? ");
    get_key(ctx);
    if (find_text("YN/", ctx.key_text) > 0) break;
    warn(ctx, "Type Y or N [or /] only.");
  }
  return ctx.key_text == "Y";
}

}  // namespace zf
