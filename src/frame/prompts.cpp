/*
 * Draws the prompts of rows 23 and 24 and passes the answers on through the context. A prompt sets
 * rule_char, then draw_bottom_bar draws the rule with it. get_key leaves its answer in key_text
 * and exit_requested, where check_yes and the screens read it. saved_row and saved_column are
 * shared: get_key and the ENTER pause overwrite them, and show_warning returns to them, so they
 * must hold a valid position before a warning.
 */
#include "frame/prompts.hpp"

#include "console/keys.hpp"
#include "frame/options_screen.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

// The empty test keeps back() from being called on an empty string; no key is no exit.
bool is_exit_key(const std::string& key) {
  return key == "/" || (!key.empty() && key.back() == kKeyEscape);
}

}  // namespace

void set_display_colors(Context& ctx, int mono_foreground, int mono_background, int foreground,
                        int background) {
  if (ctx.monochrome) {
    ctx.console.set_colors(mono_foreground, mono_background);
  } else {
    ctx.console.set_colors(foreground, background);
  }
}

// 17 is 1 * 16 + 1, the same colour number for background and foreground.
int window_attribute(const Context& ctx) { return ctx.monochrome ? 0 : 17; }

void set_normal_colors(Context& ctx) { set_display_colors(ctx, 7, 0, 7, 1); }

// rule_char must be set before the call. The cursor is left at row 24, column 5, not where the
// caller had it.
void draw_bottom_bar(Context& ctx) {
  Console& c = ctx.console;
  c.move_cursor(23, 1);
  c.put_text(std::string(78, ctx.rule_char));
  c.move_cursor(24, 1);
  c.put_text(std::string(78, ' '));
  c.move_cursor(24, 5);
}

void get_key(Context& ctx) {
  Console& c = ctx.console;
  // Saved before the bar moves the cursor, so that the echo lands where the caller's prompt ended.
  ctx.saved_row = c.cursor_row();
  ctx.saved_column = c.cursor_column();
  ctx.rule_char = kRuleExit;
  draw_bottom_bar(ctx);
  c.move_cursor(24, 5);
  c.put_text("[/] or [ESC] to Exit or Return to the Menu. ");
  ctx.key_text.clear();
  while (ctx.key_text.empty()) {
    std::string key = c.wait_key();
    if (ctx.mode_number == 0 && key == extended_key(kScanF10)) {
      // The options hot key works only while the main menu waits.
      c.clear_screen();
      ctx.options_changed = true;
      options_screen(ctx, ctx.music_on, ctx.monochrome, ctx.page_stop);
    }
    // The blank ends the wait after the options screen. The flag is not cleared here: while it
    // stays set, whatever key is read becomes a blank.
    if (ctx.options_changed) key = " ";
    ctx.key_text = key;
  }
  // Only a plain key is raised: an extended key keeps its scan code (F12's 134 is no letter).
  if (!is_extended(ctx.key_text)) ctx.key_text = upper_case(ctx.key_text);
  c.move_cursor(ctx.saved_row, ctx.saved_column);
  // Mode 5 gets no echo; key_text is filled all the same.
  if (ctx.mode_number != 5) c.put_line(ctx.key_text);
  ctx.exit_requested = is_exit_key(ctx.key_text);
}

void set_warning(Context& ctx, std::string_view message) {
  ctx.warning_text = fit_text(message, kWarningWidth);
}

std::string warn(Context& ctx, std::string_view message) {
  set_warning(ctx, message);
  return show_warning(ctx);
}

std::string show_warning(Context& ctx) {
  Console& c = ctx.console;
  c.beep();
  ctx.key_text.clear();
  ctx.exit_requested = false;
  ctx.rule_char = kRuleWarning;
  draw_bottom_bar(ctx);
  set_display_colors(ctx, 16, 7, 16, 4);
  c.move_cursor(24, 5);
  c.put_text(ctx.warning_text);
  // The message fills columns 5 to 59 and this hint columns 60 to 71, which stays inside the 78
  // columns that draw_bottom_bar blanks.
  c.put_text(" + [ENTER] .");
  // The message is used up here, so another show_warning without set_warning would show blanks.
  ctx.warning_text = std::string(kWarningWidth, ' ');
  set_normal_colors(ctx);
  for (int i = 0; i < 5; ++i) {
    const int k = c.pick(5);
    const int m = c.pick(5);
    c.tone(100.0 * k, m);
  }
  ctx.error_seen = false;
  const std::string key = c.wait_key();
  // The key is judged and returned, but key_text stays empty: a caller that wants the key must
  // take the return value.
  ctx.exit_requested = is_exit_key(key);
  ctx.key_text.clear();
  // Blanks four cells from the saved position, where get_key echoed the rejected answer. The bar
  // is redrawn last, so the cursor ends on row 24.
  c.move_cursor(ctx.saved_row, ctx.saved_column);
  c.put_text("    ");
  draw_bottom_bar(ctx);
  return key;
}

void check_yes(Context& ctx) {
  // The empty test comes first, so a missing answer cannot count as yes.
  ctx.yes_answer = !ctx.key_text.empty() && find_text("yY", ctx.key_text) > 0;
}

namespace {
// The ENTER pause; with leave_allowed "/" and ESC end it too. True when ENTER ended it.
bool pause_for_enter(Context& ctx, bool leave_allowed) {
  Console& c = ctx.console;
  ctx.key_text.clear();
  ctx.rule_char = kRulePause;
  draw_bottom_bar(ctx);
  c.move_cursor(24, 5);
  c.put_text(std::string(15, ' ') + "Press the <ENTER> Key to Continue");
  // Replaces any position saved earlier; a caller that still needs its own must keep a copy.
  ctx.saved_row = c.cursor_row();
  ctx.saved_column = c.cursor_column();
  bool enter = false;
  for (;;) {
    const std::string key = c.wait_key();
    enter = key == plain_key(kKeyEnter);
    if (enter || (leave_allowed && is_exit_key(key))) break;
  }
  // Cleared even when "/" or ESC ended the pause, so the return value alone tells how it ended.
  ctx.exit_requested = false;
  c.clear_screen();
  return enter;
}
}  // namespace

void wait_for_enter(Context& ctx) { pause_for_enter(ctx, false); }

bool wait_for_enter_or_leave(Context& ctx) { return pause_for_enter(ctx, true); }

void draw_frame(Context& ctx, int left, int right, int top, int bottom, int code) {
  Console& c = ctx.console;
  const std::string mark(1, static_cast<char>(code));
  for (int r = top; r <= bottom; ++r) {
    c.move_cursor(r, left);
    c.put_text(mark);
    c.move_cursor(r, right);
    c.put_text(mark);
  }
  // The line stops one column short of right, since the side loop has already drawn that corner:
  // left 3 and right 75 give 72 marks, columns 3 to 74. When right is not greater than left the
  // length is 0, not a negative number turned into a huge one.
  const std::string line(right > left ? right - left : 0, static_cast<char>(code));
  c.move_cursor(top, left);
  c.put_line(line);
  c.move_cursor(bottom, left);
  c.put_text(line);
}

void clear_window(Context& ctx, int top, int left, int bottom, int right, int lines,
                  int attribute) {
  (void)lines;  // every caller blanks the whole window
  ctx.console.clear_window(top, left, bottom, right, attribute);
}

std::string trim_blanks(std::string_view text) { return std::string(blank_trimmed(text)); }

std::string surname_first(Context& ctx, std::string_view name) {
  if (name.find(' ') == std::string_view::npos) {
    ctx.console.raise_error(kErrIllegalFunctionCall);
    return {};
  }
  // The split is at the last blank of the trimmed name. A name whose blanks all disappear in
  // trimming passes the check above and gives an empty text without an error.
  const std::string trimmed = trim_blanks(name);
  const auto j = trimmed.rfind(' ');
  if (j == std::string::npos) return {};
  return trimmed.substr(j + 1) + ", " + trimmed.substr(0, j);
}

std::string text_before_backslash(Context& ctx, std::string_view text) {
  const auto at = text.find('\\');
  if (at == std::string_view::npos) {
    ctx.console.raise_error(kErrIllegalFunctionCall);
    return {};
  }
  // A backslash in first place gives an empty text and no error.
  return std::string(text.substr(0, at));
}

}  // namespace zf
