/*
 * Takes the program from its title screen through the main menu until the user confirms the quit,
 * with all state in one shared Context. Start-up zeroes the record range and shows the title; the
 * menu loop then draws the menu, turns a key into a mode number and hands it to dispatch. Dispatch
 * resets the quiz counters, then either runs a mode whole or shows an introduction and goes on
 * into the question engine. Once a mode returns, the loop resets its flags and draws the menu
 * again.
 */
#include "app/main_menu.hpp"

#include "exams/menu.hpp"
#include "frame/prompts.hpp"
#include "frame/title_screen.hpp"
#include "frame/tunes.hpp"
#include "quiz/dates_quiz.hpp"
#include "quiz/name_quiz.hpp"
#include "quiz/question_engine.hpp"
#include "study/data_review.hpp"
#include "study/directions.hpp"
#include "study/events_quiz.hpp"
#include "study/pot_luck.hpp"
#include "study/search.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

void draw_main_menu(Context& ctx) {
  Console& c = ctx.console;
  c.clear_screen();
  struct Line {
    int row;
    int column;
    const char* text;
  };
  static constexpr Line kLines[] = {
      {2, 17, "Z A N D E R F E L L"},
      {4, 15, "MAIN QUIZ MENU:"},
      {6, 20, "1. Name of Explorer"},
      {8, 20, "2. Dates: Birth/Death/Active Period"},
      {10, 20, "3. Events of Major Historical Interest"},
      {12, 20, "4. Pot Luck"},
      {14, 20, "5. Review All Summaries"},
      {16, 20, "0. Quit Program"},
      {18, 15, "<D>irections         <S>earch         <T>est"},
  };
  for (const Line& line : kLines) {
    c.move_cursor(line.row, line.column);
    c.put_line(line.text);
  }
  c.move_cursor(20, 15);
  c.put_text("Enter your choice (0 to 9, <D>, <S>, or <T>) ");
  // Set only after the menu text is out and undone after the frame, so these colors touch neither
  // the text nor what is shown next.
  set_display_colors(ctx, 7, 0, 4, 9);
  draw_frame(ctx, 10, 65, 1, 19, 177);
  set_normal_colors(ctx);
}

// Resets the quiz, shows the heading and the mode's introduction, then runs the mode.
void dispatch(Context& ctx, int key_index) {
  Console& c = ctx.console;
  // Same order as the search text "12345DST" in run_main_menu: D is the sixth character there, so
  // key_index 6 takes element 5, "directions".
  static constexpr const char* kModeNames[] = {"name",   "dates",      "events", "pot luck",
                                               "review", "directions", "search", "test"};
  if (key_index >= 1 && key_index <= 8) c.front_end().mode_changed(kModeNames[key_index - 1]);
  ctx.quiz.question_number = 0;
  ctx.quiz.correct_count = 0;
  ctx.quiz.score = 0;
  ctx.quiz.error_list.clear();
  ctx.quiz.pot_luck = false;
  c.clear_screen();
  if (ctx.mode_number == 8) {
    run_test_mode(ctx);
    return;
  }
  c.move_cursor(1, 15);
  c.put_text("Guess the ");
  switch (ctx.mode_number) {
    case 1: show_name_intro(ctx); break;
    case 2: show_dates_intro(ctx); break;
    case 3: show_events_intro(ctx); break;
    case 4: show_pot_luck_intro(ctx); break;
    case 5: run_data_review(ctx); break;
    case 6: show_directions(ctx); break;
    case 7: run_search(ctx); break;
    default: break;
  }
  // Review, directions and search are complete once the switch returns; only modes up to 4 go on
  // to the question loop.
  if (ctx.mode_number > 4) return;
  if (!ctx.monochrome) c.set_colors(12, 1);
  // The rule follows the key pressed: pot luck has already replaced mode_number.
  c.move_cursor(key_index == 3 ? 4 : 6, 1);
  c.put_line(std::string(78, '_'));
  set_normal_colors(ctx);
  run_quiz(ctx, {build_name_question, build_dates_question, build_events_question});
}

// True when the user confirms the end of the program.
bool confirm_quit(Context& ctx) {
  Console& c = ctx.console;
  c.clear_screen();
  c.move_cursor(12, 17);
  const std::string answer = c.read_line("Are you sure you want to stop? (Y/N) ");
  // Only a lone N, in either case, keeps the program running; any other answer, an empty one
  // included, goes on to the quit.
  if (upper_case(answer) == "N") return false;
  // This also ends an open printed run, so its job is sent; a run still open when the Console
  // finishes is abandoned.
  c.close_all_files();
  c.clear_screen();
  c.move_cursor(10, 15);
  c.put_line(kFarewell);
  c.set_colors(7, 0);
  return true;
}

}  // namespace

void run_main_menu(Context& ctx) {
  Console& c = ctx.console;
  for (;;) {
    set_normal_colors(ctx);
    ctx.options_changed = false;
    ctx.mode_number = 0;
    ctx.exit_requested = false;
    // Start-up leaves last_record at 0, so the first pass selects records 1 to 45; a range set
    // later is kept from one pass to the next.
    if (ctx.last_record < 1) {
      ctx.first_record = 1;
      ctx.last_record = 45;
    }
    draw_main_menu(ctx);
    c.front_end().mode_changed("menu");
    // A wrong key stays in this inner loop and leaves the menu standing; a break goes to the outer
    // loop, which clears the flags and redraws.
    for (;;) {
      c.move_cursor(20, 60);
      c.put_text("-->");
      get_key(ctx);
      if (ctx.options_changed) break;
      if (ctx.key_text == "0" || ctx.exit_requested) {
        if (confirm_quit(ctx)) return;
        break;
      }
      // The position in the text is the mode number, so "S" gives 7, the search case in dispatch.
      // The size test turns empty and longer key texts into 0, the wrong-key case.
      ctx.mode_number = ctx.key_text.size() == 1 ? find_text("12345DST", ctx.key_text) : 0;
      if (ctx.mode_number == 0) {
        warn(ctx, "Try one of the single keys given in the list. ");
        continue;
      }
      dispatch(ctx, ctx.mode_number);
      break;
    }
  }
}

void run_start_up(Context& ctx) {
  Console& c = ctx.console;
  c.set_colors(7, 0);
  c.clear_screen();
  ctx.warning_text = std::string(kWarningWidth, ' ');
  ctx.first_record = 0;
  ctx.last_record = 0;
  ctx.music_on = true;
  c.clear_screen();
  // Has to come before the play call below, which reads ctx.tunes[0].
  load_tunes(ctx);
  show_title_screen(ctx);
  c.move_cursor(22, 70);
  c.put_line("V1.2");
  c.play("MB" + ctx.tunes[0]);
  c.move_cursor(24, 35);
  c.put_text("WAIT - LOADING EXPLORER DATA");
  // The records themselves are copied in when a mode first reads them.
}

void run_program(Context& ctx) {
  run_start_up(ctx);
  wait_for_enter(ctx);
  run_main_menu(ctx);
}

}  // namespace zf
