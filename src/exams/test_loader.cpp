#include "exams/test_loader.hpp"

#include <algorithm>
#include <cmath>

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

// Reads the lines of question q until it has all its choices; false when a read failed.
bool read_question(Context& ctx, int q) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  auto& text_lines = test.question_lines[q - 1];
  auto& choices = test.choices[q - 1];
  choices.reserve(std::min(test.choice_count, 16));
  while (static_cast<int>(choices.size()) < test.choice_count) {
    std::string line = left_justify(c.read_file_line(1));
    if (ctx.error_seen) return false;
    if (!line.empty() && line[0] == '\\') {
      line.erase(0, 1);
      text_lines.push_back(std::move(line));
    } else {
      choices.push_back(std::move(line));
    }
  }
  return true;
}

}  // namespace

std::string left_justify(std::string line) {
  if (line.empty() || line[0] != ' ') return line;
  const std::size_t length = line.size();
  line = trim_blanks(line);
  line.resize(length, ' ');
  return line;
}

LoadOutcome load_test(Context& ctx, const std::string& file_name) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  clear_window(ctx, 15, 1, 22, 80, 0, 0);
  ctx.error_seen = false;
  arm_error_screen(ctx, ErrorScreen::kTestFile);
  test.clear();
  c.open_file(file_name, 'I', 1);
  disarm_error_screen(ctx);
  if (ctx.error_seen) return LoadOutcome::kFileMissing;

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
  // Lines are stored as they are read, so a count larger than the file holds costs nothing
  // before the read runs past the end.
  test.question_lines.assign(test.question_count, {});
  test.choices.assign(test.question_count, {});
  const std::size_t name_width = longest_name(ctx);
  for (int q = 1; q <= test.question_count; ++q) {
    show_progress(ctx, q, name_width);
    if (!read_question(ctx, q)) return abandon();
  }
  test.question_order.assign(test.question_count, 0);
  test.choice_order.assign(std::max(test.question_count, test.choice_count), 0);
  test.key_lines.assign(test.question_count, {});

  disarm_error_screen(ctx);
  c.close_file(1);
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
