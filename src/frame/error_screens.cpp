#include "frame/error_screens.hpp"

#include <string>
#include <vector>

#include "console/keys.hpp"
#include "frame/prompts.hpp"

namespace zf {

namespace {

std::vector<const char*> screen_lines(ErrorScreen screen, int number) {
  switch (screen) {
    case ErrorScreen::kTestFile:
      return {" The test file is NOT on this DISK/DRIVE/PATH.",
              " BE sure the correct one is in place."};
    case ErrorScreen::kPrinter:
      if (number == kErrDeviceTimeout)
        return {"PRINTER device not ready. Not on or out of paper", "CHECK IT OUT."};
      return {};
    case ErrorScreen::kTestFormat:
      return {"  THE TEST IS APPARENTLY NOT FORMATED PROPERLY.  SEE THE",
              "TEST DOCUMENTATION AND THE QUIZ WITH AN ASCii WORDPROCESSOR.",
              "MAKE CHANGES AS REQUIRED."};
    case ErrorScreen::kDiskOrDrive:
      return {"  The disk or drive is not available.  Check and try again."};
    case ErrorScreen::kData:
      return {"  The data appears to have been corrupted.  Exit the program,",
              "and examine the format of the data with an ASCii wordprocessor."};
    case ErrorScreen::kNone:
      break;
  }
  return {};
}

}  // namespace

void arm_error_screen(Context& ctx, ErrorScreen screen) { ctx.armed_screen = screen; }

void disarm_error_screen(Context& ctx) { ctx.armed_screen = ErrorScreen::kNone; }

namespace {

void show_screen(Context& ctx, ErrorScreen screen, int number) {
  Console& c = ctx.console;
  ctx.error_seen = true;
  c.clear_screen();
  c.beep();
  for (const char* line : screen_lines(screen, number)) c.put_line(line);
  // Under the screen's own lines: why the printer or the disk failed, as the system said it,
  // and for the printer the way out that its screen offers besides ENTER.
  if (screen == ErrorScreen::kPrinter || screen == ErrorScreen::kDiskOrDrive) {
    if (!c.failure_reason().empty()) c.put_line(c.failure_reason());
  }
  if (screen == ErrorScreen::kPrinter) c.put_line("ESC gives up the run");
  if (screen == ErrorScreen::kTestFile && !ctx.looked_for.empty())
    c.put_line(" It looked for " + ctx.looked_for.substr(0, 64));
}

// The printer screen until the printer takes what the failed step kept: ENTER sends it again
// and the screen comes back while the printer stays down; "/" or ESC gives up the rest of the
// printed run.
void run_printer_screen(Context& ctx, int number) {
  while (number != 0) {
    show_screen(ctx, ErrorScreen::kPrinter, number);
    if (!wait_for_enter_or_leave(ctx)) {
      ctx.console.printer_give_up();
      return;
    }
    number = ctx.console.printer_resend();
  }
}

}  // namespace

void run_error_screen(Context& ctx, ErrorScreen screen, int number) {
  if (screen == ErrorScreen::kPrinter) return run_printer_screen(ctx, number);
  show_screen(ctx, screen, number);
  wait_for_enter(ctx);
}

void ErrorScreens::raise_error(int number) {
  if (active_) return;  // a failure while a failure is being shown is the same failure
  active_ = true;
  if (ctx_.armed_screen != ErrorScreen::kNone) {
    run_error_screen(ctx_, ctx_.armed_screen, number);
  } else {
    // No screen is armed: a one-line notice on row 24, a key, and the program goes on.
    Console& c = ctx_.console;
    const int row = c.cursor_row();
    const int column = c.cursor_column();
    const int fg = c.screen().foreground();
    const int bg = c.screen().background();
    c.beep();
    c.move_cursor(24, 1);
    if (ctx_.monochrome) {
      c.set_colors(16, 7);
    } else {
      c.set_colors(16, 4);
    }
    c.put_text(std::string(78, ' '));
    c.move_cursor(24, 5);
    c.put_text("Error " + std::to_string(number) + " - press any key to go on.");
    c.set_colors(fg, bg);
    c.wait_key();
    c.move_cursor(24, 1);
    c.put_text(std::string(78, ' '));
    c.move_cursor(row, column);
  }
  active_ = false;
}

}  // namespace zf
