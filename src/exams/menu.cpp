/*
 * Runs the test mode from its menu to its end: a choice is taken, a test is loaded, and control
 * passes to the on-screen test or to the printed and disk output. The steps share ctx.test_mode,
 * where the menu leaves test_choice and the group screen leaves test_group and drive_text. The
 * choice has to be set before loading, because load_test reads it to decide whether to keep the
 * file's bytes for randomized forms.
 */
#include "exams/menu.hpp"

#include "exams/file_names.hpp"
#include "exams/forms_output.hpp"
#include "exams/loader.hpp"
#include "exams/on_screen.hpp"
#include "frame/prompts.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

struct Placed {
  int row;
  int column;
  const char* text;
};

void draw_test_menu(Context& ctx) {
  Console& c = ctx.console;
  set_display_colors(ctx, 7, 0, 0, 9);
  c.clear_screen();
  static constexpr Placed kLines[] = {
      {3, 22, "TEST MENU - ZANDERFELL"},
      {6, 13, "Choose one of the following by number ..."},
      {8, 15, "1 - Display the Test to Screen and Score;"},
      {9, 15, "2 - Send test to printer [randomized];"},
      {10, 15, "3 - Send test to disk [randomized];"},
      {11, 15, "4 - Send test to printer [not randomized];"},
      {12, 15, "5 - Directions; or"},
      {13, 15, "0 - EXIT the program & Return to Main Menu."},
  };
  for (const Placed& line : kLines) {
    c.move_cursor(line.row, line.column);
    c.put_line(line.text);
  }
  // The double rule covers columns 20 to 56; 205 is its CP437 character. The prompt is written
  // after the rule and both frames, so the cursor ends up behind its arrow.
  c.move_cursor(4, 20);
  c.put_line(std::string(37, static_cast<char>(205)));
  draw_frame(ctx, 10, 65, 1, 15, 177);
  draw_frame(ctx, 20, 55, 17, 19, 248);
  c.move_cursor(18, 25);
  c.put_text("Select one (0-5) -->");
}

// Sets test_choice to 1-5; false when the user leaves the test mode.
bool choose_from_test_menu(Context& ctx) {
  Console& c = ctx.console;
  ctx.test_mode.test_choice = 0;
  draw_test_menu(ctx);
  for (;;) {
    get_key(ctx);
    if (ctx.key_text == "0" || ctx.exit_requested) return false;
    // The length test comes first because a longer text such as "23" also occurs within "12345".
    // It leaves one digit for the subtraction below: '3' - '0' gives 3.
    if (ctx.key_text.size() == 1 && find_text("12345", ctx.key_text) > 0) break;
    warn(ctx, "Type numbers 0-5 only (or [ESC]).");
  }
  ctx.test_mode.test_choice = ctx.key_text[0] - '0';
  c.pause(0.5);
  // Keys struck during the half-second pause are dropped, so they can't answer the next screen.
  c.discard_pending_keys();
  return true;
}

void draw_group_screen(Context& ctx) {
  Console& c = ctx.console;
  c.clear_screen();
  static constexpr Placed kLines[] = {
      {2, 10, "1 - Spanish Explorers"},
      {4, 10, "2 - French Explorers"},
      {6, 10, "3 - English, Dutch & Swedish Explorers"},
      {8, 10, "4 - American Explorers"},
  };
  for (const Placed& line : kLines) {
    c.move_cursor(line.row, line.column);
    c.put_line(line.text);
  }
  draw_frame(ctx, 5, 70, 1, 10, 4);
  draw_frame(ctx, 1, 67, 14, 16, 249);
  draw_frame(ctx, 1, 55, 18, 20, 250);
}

// Sets test_group; false for "/" (back to the test menu).
bool ask_group(Context& ctx) {
  Console& c = ctx.console;
  for (;;) {
    c.move_cursor(15, 3);
    c.put_text("Select the Explorer by number (1 - 4) & press <ENTER>");
    // The cursor's place right behind the prompt, taken before typing moves it.
    ctx.saved_row = c.cursor_row();
    ctx.saved_column = c.cursor_column();
    c.discard_pending_keys();
    const std::string entry = c.read_line("");
    if (entry == "/") return false;
    // ENTER alone is accepted and gives group 0, so test_name receives 0 to 4.
    if (entry.empty() || (entry.size() == 1 && find_text("1234", entry) > 0)) {
      ctx.test_mode.test_group = entry.empty() ? 0 : entry[0] - '0';
      return true;
    }
    warn(ctx, "Type a number (1-4) or [/][ESC]");
  }
}

void ask_drive(Context& ctx) {
  Console& c = ctx.console;
  c.move_cursor(19, 3);
  c.put_text("Enter the Drive (& Path) [A:] ");
  ctx.saved_row = c.cursor_row();
  ctx.saved_column = c.cursor_column();
  const std::string entry = c.read_line("");
  std::string& drive = ctx.test_mode.drive_text;
  // Nothing or one blank means "A:", and a single character gets its colon, so "B" becomes "B:".
  // Anything longer stays as typed; the test name is joined straight onto it, so a path must bring
  // its own closing separator.
  if (entry.empty() || entry == " ") {
    drive = "A:";
  } else if (entry.size() == 1) {
    drive = entry + ":";
  } else {
    drive = entry;
  }
}

// The group screen until a test is loaded; false when the user goes back to the test menu. A
// test named on the command line is loaded instead.
bool choose_and_load_test(Context& ctx) {
  Console& c = ctx.console;
  // A named file gets one attempt: if it fails, false takes the user back to the test menu without
  // the group screen.
  if (!ctx.test_mode.named_file.empty())
    return load_test(ctx, ctx.test_mode.named_file, true) == LoadOutcome::kLoaded;
  for (;;) {
    draw_group_screen(ctx);
    // Cleared on each pass, so the answers given for a test that failed to load don't carry over.
    ctx.test_mode.drive_text.clear();
    ctx.test_mode.test_group = 0;
    if (!ask_group(ctx)) return false;
    ask_drive(ctx);
    c.tone(500, 5);
    c.tone(1000, 3);
    c.tone(800, 5);
    c.move_cursor(22, 2);
    c.put_text("Be sure the Correct Test disk is in " + ctx.test_mode.drive_text + "   [ENTER]");
    get_key(ctx);
    if (ctx.exit_requested) return false;
    const std::string file_name =
        ctx.test_mode.drive_text + std::string(test_name(ctx.test_mode.test_group)) + ".TST";
    // On failure load_test has already shown its error screen, and the loop asks for group and
    // drive again.
    if (load_test(ctx, file_name) == LoadOutcome::kLoaded) return true;
  }
}

void show_test_directions(Context& ctx) {
  Console& c = ctx.console;
  set_normal_colors(ctx);
  c.clear_screen();
  static constexpr const char* kLines[] = {
      "   The purpose of this section is to provide multiple-choice",
      "questions on each group of explorers.",
      "",
      "   The test mode provides you with the opportunity to take a",
      "multiple-choice test directly on the screen, to have the test",
      "sent to the printer or to the disk. While all the questions are",
      "the same, they and the distractors will be presented in a random",
      "order.",
      "",
      "  A teacher may wish to have each test printed for reproduction",
      "for use in the class. The option is also available to print the",
      "multiple forms and answer keys for each test.",
  };
  c.move_cursor(2, 1);
  for (const char* line : kLines) c.put_line(line);
  wait_for_enter(ctx);
}

}  // namespace

void run_test_mode(Context& ctx) {
  Console& c = ctx.console;
  for (;;) {
    if (!choose_from_test_menu(ctx)) return;
    // Directions need no test, so they are handled before anything is loaded.
    if (ctx.test_mode.test_choice == 5) {
      show_test_directions(ctx);
      return;
    }
    // Only this path returns to the menu; every other branch leaves the test mode after one
    // action.
    if (!choose_and_load_test(ctx)) continue;
    set_normal_colors(ctx);
    // The on-screen test starts without confirmation, while choices 2 to 4 first have the title
    // and counts confirmed. "N" or "/" there closes the files and leaves.
    if (ctx.test_mode.test_choice == 1) {
      run_screen_test(ctx);
    } else if (confirm_test(ctx)) {
      run_test_output(ctx);
    } else {
      c.close_all_files();
    }
    return;
  }
}

}  // namespace zf
