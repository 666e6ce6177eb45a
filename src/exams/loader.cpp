#include "exams/loader.hpp"

#include <algorithm>

#include "exams/reader.hpp"
#include "exams/whole_numbers.hpp"
#include "frame/error_screens.hpp"
#include "frame/prompts.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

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

}  // namespace

LoadOutcome load_test(Context& ctx, const std::string& file_name, bool system_path) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  clear_window(ctx, 15, 1, 22, 80, 0, 0);
  ctx.error_seen = false;
  arm_error_screen(ctx, ErrorScreen::kTestFile);
  test.clear();
  // The test-file screen names the file it looked for.
  ctx.looked_for = file_name;
  if (system_path) {
    c.open_system_file(file_name, 'I', 1);
  } else {
    c.open_file(file_name, 'I', 1);
  }
  ctx.looked_for.clear();
  disarm_error_screen(ctx);
  if (ctx.error_seen) return LoadOutcome::kFileMissing;

  arm_error_screen(ctx, ErrorScreen::kTestFormat);
  const auto abandon = [&] {
    disarm_error_screen(ctx);
    test.clear();
    return LoadOutcome::kBadFormat;
  };
  // The file is read whole here; a read that failed shows the test-format screen.
  FileBytes bytes = c.take_file_text(1);
  if (ctx.error_seen) return abandon();
  // The bytes stay as read: randomized forms carry their digest, taken when the forms start,
  // and keep a UTF-8 file's own characters for what they write in UTF-8.
  const int choice = ctx.test_mode.test_choice;
  const bool forms = choice == 2 || choice == 3;
  TestReader reader(std::move(bytes), TestReader::KeepBytes{forms});
  const auto bad_format = [&](int number) {
    run_error_screen(ctx, ErrorScreen::kTestFormat, number);
    return abandon();
  };
  TestItem title;
  TestItem questions;
  TestItem choices;
  if (!reader.read_item(title) || !reader.read_item(questions) || !reader.read_item(choices))
    return bad_format(kErrInputPastEnd);
  // The counts are judged before anything else of the file is read.
  const TestCounts counts = counts_of(questions, choices);
  if (!counts.taken()) return bad_format(kErrIllegalFunctionCall);

  test.title = title.text;
  if (reader.keeps_originals())
    test.original_title =
        reader.original_of(title.text_start, title.text_start + title.text.size());
  test.question_count = static_cast<int>(counts.questions);
  test.choice_count = static_cast<int>(counts.choices);
  test.reserve_lines();
  const std::size_t name_width = longest_name(ctx);
  const auto read_questions = [&](auto&& take) {
    for (int q = 1; q <= test.question_count; ++q) {
      show_progress(ctx, q, name_width);
      if (!read_question_lines(reader, test.choice_count, take)) return false;
      test.end_question();
    }
    return true;
  };
  bool whole = false;
  if (reader.keeps_originals()) {
    whole = read_questions([&test, &reader](const TestLine& line) {
      if (line.text_line) {
        test.add_text_line(line.start, line.length, line.blanks, reader.original(line));
      } else {
        test.add_choice(line.start, line.length, line.blanks, reader.original(line));
      }
    });
  } else {
    whole = read_questions([&test](const TestLine& line) {
      if (line.text_line) {
        test.add_text_line(line.start, line.length, line.blanks);
      } else {
        test.add_choice(line.start, line.length, line.blanks);
      }
    });
  }
  if (!whole) return bad_format(kErrInputPastEnd);
  const bool originals = reader.keeps_originals();
  OriginalText own = reader.release_original_text();
  TestReader::Kept kept = reader.release_kept();
  test.adopt_bytes(std::move(kept.bytes), std::move(kept.converted), kept.is_converted,
                   kept.text_size, forms);
  if (originals) test.adopt_originals(std::move(own));
  test.question_order.assign(test.question_count, 0);
  test.choice_order.assign(std::max(test.question_count, test.choice_count), 0);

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
