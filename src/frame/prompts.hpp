#pragma once
// The prompt operations every screen shares: bottom bar, one-key answers, warnings, the ENTER
// pause, frames, blank windows, and three text functions. They work on the shared variables
// of the context (key_text, exit_requested, rule_char, saved_row, ...).
#include <string>
#include <string_view>

#include "frame/context.hpp"

namespace zf {

// Character codes of the rules and frames the screens draw.
inline constexpr char kRuleExit = '_';
inline constexpr char kRuleWarning = static_cast<char>(223);
inline constexpr char kRulePause = static_cast<char>(240);

// Each screen gives one colour pair for monochrome and one for colour displays.
void set_display_colors(Context& ctx, int mono_foreground, int mono_background, int foreground,
                        int background);
// The attribute of a blanked window: black on black, or blue on blue in colour.
int window_attribute(const Context& ctx);
void set_normal_colors(Context& ctx);
void draw_bottom_bar(Context& ctx);
// Exit hint, one key into key_text (upper-cased), its echo, exit_requested. At the main menu
// (mode_number 0) F10 runs the options screen and the wait ends with a blank key.
void get_key(Context& ctx);
// Beep, warning_text blinking on row 24, five tones, a wait for any key; returns that key.
std::string show_warning(Context& ctx);
// Stores a message into warning_text: left-justified, padded or cut to 55 characters.
void set_warning(Context& ctx, std::string_view message);
// set_warning, then show_warning.
std::string warn(Context& ctx, std::string_view message);
void check_yes(Context& ctx);
void wait_for_enter(Context& ctx);
// The same pause, which "/" or ESC ends too; false when they ended it.
bool wait_for_enter_or_leave(Context& ctx);
void draw_frame(Context& ctx, int left, int right, int top, int bottom, int code);
void clear_window(Context& ctx, int top, int left, int bottom, int right, int lines,
                  int attribute);

std::string trim_blanks(std::string_view text);
// "Hernando de Soto" -> "Soto, Hernando de"; a text without any blank is error 5.
std::string surname_first(Context& ctx, std::string_view name);
// The part before the first backslash; a text without one is error 5.
std::string text_before_backslash(Context& ctx, std::string_view text);

}  // namespace zf
