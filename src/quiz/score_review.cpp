/*
 * Shows the final score, logs it and, if wanted, walks through the explorers answered wrongly. The
 * walk reads the quiz's error list and puts each record into current_record, which is where the
 * summary looks for what to show. The summary also serves on its own, right after a wrong answer.
 */
#include "quiz/score_review.hpp"

#include <string>

#include "frame/explorer_data.hpp"
#include "frame/prompts.hpp"
#include "frame/results_log.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr char kMarkEvent1 = static_cast<char>(175);
constexpr char kMarkEvent2 = '>';
constexpr char kMarkEvent3 = static_cast<char>(240);
constexpr char kMarkEvent4 = static_cast<char>(247);
constexpr int kFramePlus = 43;

}  // namespace

void show_explorer_summary(Context& ctx) {
  Console& c = ctx.console;
  const ExplorerTable& table = ctx.table;
  const int record = ctx.quiz.current_record;
  auto field = [&](int index) -> const std::string& { return table.field(record, index); };

  if (ctx.monochrome) {
    // Clears only the inside, rows 14 to 21; the frame drawn at the end takes rows 13 and 22.
    clear_window(ctx, 14, 2, 21, 78, 0, 0);
    c.set_colors(0, 15);
  } else {
    clear_window(ctx, 14, 2, 21, 78, 0, 102);
    c.set_colors(14, 6);
  }
  c.move_cursor(14, 3);
  c.put_line("His name was " + field(kName) + "; Born: " + field(kBorn) +
             " In: " + field(kBirthplace) + " Died: " + field(kDied) + ".");
  c.move_cursor(15, 3);
  c.put_line("Represented " + field(kRepresented) + "; Date of US Activity: " + field(kActive));
  c.move_cursor(17, 3);
  c.put_line("***  During his active period he was known for:");
  c.move_cursor(18, 2);
  c.put_line(std::string{kMarkEvent1, ' '} + field(kEvent1) + ";");
  c.move_cursor(19, 2);
  c.put_line(std::string{kMarkEvent2, ' '} + field(kEvent2) + ";");
  c.move_cursor(20, 2);
  c.put_line(std::string{kMarkEvent3, ' '} + field(kEvent3) + ";");
  c.move_cursor(21, 2);
  c.put_text(std::string{kMarkEvent4, ' '} + field(kEvent4) + ".");
  if (!ctx.monochrome) c.set_colors(2, 8);
  draw_frame(ctx, 1, 79, 13, 22, kFramePlus);
  set_normal_colors(ctx);
}

// The question on screen was counted when it was drawn but not judged, so at question 8 the score
// is out of 7.
void show_score_and_review(Context& ctx) {
  show_score_and_review(ctx, ctx.quiz.question_number - 1);
}

void show_score_and_review(Context& ctx, int judged_questions) {
  Console& c = ctx.console;
  c.clear_screen();
  c.move_cursor(11, 17);
  c.put_text("You got ");
  c.put_number(ctx.quiz.correct_count);
  c.put_text(" Correct out of ");
  c.put_number(judged_questions);
  c.put_line(".");
  // Logged before the review is offered, so the result is kept whatever the reply.
  log_quiz_result(ctx, judged_questions);
  c.move_cursor(12, 12);
  c.put_text("Do you wish to Review your Errors? (Y/N) ");
  get_key(ctx);
  check_yes(ctx);
  if (!ctx.yes_answer) return;
  const std::string& errors = ctx.quiz.error_list;
  // Two digits make a record: "0712" gives 7, then 12. An empty list skips the loop, and a single
  // digit left at the end is ignored. An explorer missed twice comes up twice.
  for (std::size_t at = 0; at + 2 <= errors.size(); at += 2) {
    const int record = static_cast<int>(number_of(errors.substr(at, 2)));
    // Keeps numbers outside the table from reaching the field lookups.
    if (record < 1 || record > kExplorerCount) continue;
    // Overwrites the quiz's own record, so the last question's record is gone after a review.
    ctx.quiz.current_record = record;
    show_explorer_summary(ctx);
    wait_for_enter(ctx);
  }
}

}  // namespace zf
