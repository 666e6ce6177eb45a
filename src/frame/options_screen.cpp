/*
 * Lets the user switch three settings on rows 5 to 7. The caller's flags are first turned into
 * ON/OFF texts, TAB edits those texts, and the flags are written back once ESC or "/" has ended
 * the loop. Until then the colours in use stay as they were at the opening.
 */
#include "frame/options_screen.hpp"

#include <array>
#include <string>

#include "console/keys.hpp"
#include "frame/prompts.hpp"

namespace zf {

void options_screen(Context& ctx, bool& music_on, bool& monochrome, bool& page_stop) {
  Console& c = ctx.console;
  static constexpr std::array<const char*, 3> kHelp = {"Music on/off - but not beeps.]",
                                                       "Color on/off if available.]",
                                                       "Top of Page Printer Stop on/off.]"};
  static constexpr std::array<const char*, 3> kLabels = {"MUSIC   ", "COLOR   ", "PAGE    "};
  const char* on = "ON ";
  const char* off = "OFF";
  // The second row is labelled COLOR, so monochrome is shown inverted: true reads OFF. The
  // write-back after the loop inverts it again.
  std::array<std::string, 3> state = {music_on ? on : off, monochrome ? off : on,
                                      page_stop ? on : off};
  const bool mono_at_open = monochrome;
  int selected = 5;

  c.clear_screen();
  c.move_cursor(1, 1);
  c.put_line("Use ARROW KEYS to move Up and Down - Use TAB KEY to Change - ESC to Quit");
  for (int i = 0; i < 3; ++i) {
    c.move_cursor(5 + i, 5);
    c.put_line(std::string(kLabels[i]) + state[i]);
  }
  for (;;) {
    if (mono_at_open) {
      c.set_colors(0, 7);
    } else {
      c.set_colors(1, 7);
    }
    // selected is a screen row; row 6 gives index 1, the COLOR entry.
    const int i = selected - 5;
    c.move_cursor(selected, 13);
    c.put_line(state[i]);
    c.move_cursor(selected, 19);
    c.put_line(std::string("[Turns the ") + kHelp[i]);
    const std::string key = c.wait_key();
    const int code = static_cast<unsigned char>(key.back());
    // The row is redrawn in normal colours before the key is handled, because an arrow key changes
    // selected.
    set_normal_colors(ctx);
    c.move_cursor(selected, 13);
    c.put_line(state[i]);
    c.move_cursor(selected, 19);
    // The longest help text takes 11 + 33 = 44 columns, so 45 blanks erase each of them.
    c.put_line(std::string(45, ' '));
    if (code == kKeyTab) {
      state[i] = state[i] == on ? off : on;
    } else if (code == kScanUp) {
      if (selected > 5) --selected;
    } else if (code == kScanDown) {
      if (selected < 7) ++selected;
    } else if (code == kKeyEscape || code == '/') {
      break;
    }
  }
  c.clear_screen();
  music_on = state[0] == on;
  monochrome = state[1] == off;
  page_stop = state[2] == on;
  c.move_cursor(10, 20);
  c.put_line("Press ENTER");
  while (c.wait_key() != plain_key(kKeyEnter)) {
  }
}

}  // namespace zf
