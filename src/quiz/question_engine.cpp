/*
 * Runs the quiz loop: it draws a record, a variant and a phrasing, lets the builder of the current
 * mode print the question and set the expected answer, then reads, judges and scores the reply.
 * The quiz state carries all of this between the steps, so the draws must come before the builder,
 * and the builder before the cue. The last character of an entry steers the loop: "?" gives a
 * hint, "/" leaves and "@" goes to the score.
 */
#include "quiz/question_engine.hpp"

#include <cmath>
#include <string>

#include "frame/explorer_data.hpp"
#include "frame/prompts.hpp"
#include "quiz/answer_rules.hpp"
#include "quiz/score_review.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr int kLastQuestion = 51;
constexpr char kDoubleRule = static_cast<char>(205);
constexpr int kHintFrame = 249;

constexpr const char* kHeaderPicture =
    " Question ##                     |                            Score: #.##";
constexpr const char* kKeyLegend =
    "(</> = Rtn to Menu)  (@ = Score/Review)   (? = Hint)  + <RETURN> ";
constexpr const char* kWrongWords[] = {"Wrong", "Too bad", "Woops!", "You've go to be kidding."};

void draw_question_frame(Context& ctx) {
  Console& c = ctx.console;
  c.move_cursor(1, 1);
  c.put_text(format_picture(kHeaderPicture,
                            {static_cast<double>(ctx.quiz.question_number), ctx.quiz.score}));
  c.end_line();
  c.move_cursor(2, 1);
  c.put_text(std::string(78, kDoubleRule));
  c.end_line();
  ctx.rule_char = kRuleWarning;
  draw_bottom_bar(ctx);
  c.put_text(kKeyLegend);
}

// The mode is looked up anew for each question, as pot luck may have changed it. Any other mode
// number builds nothing and leaves the expected answer as it was.
void build_question(Context& ctx, const QuestionBuilders& builders) {
  switch (ctx.mode_number) {
    case 1:
      builders.names(ctx);
      break;
    case 2:
      builders.dates(ctx);
      break;
    case 3:
      builders.events(ctx);
      break;
    default:
      break;
  }
}

// A hint below the answer field; name and dates hints never repeat the event the question
// itself showed.
void show_hint(Context& ctx) {
  Console& c = ctx.console;
  const QuizState& q = ctx.quiz;
  c.move_cursor(16, 2);
  // Blanks the row first, so that a shorter hint leaves no tail of a longer one.
  c.put_text(std::string(76, ' '));
  c.move_cursor(16, 2);
  if (ctx.mode_number == 3) {
    c.put_line("The span of exploration was " + ctx.table.field(q.current_record, kActive));
  } else {
    int event = 0;
    // Draws until the event differs from the one in the question. A shown_event of 0, where the
    // active period stood in for an empty event, rules out none of the four.
    do {
      event = c.pick(4);
    } while (event == q.shown_event);
    c.put_line(ctx.table.field(q.current_record, kActive + event));
  }
  // The frame goes around the finished hint, and the title is written last because it sits on the
  // frame's top row.
  draw_frame(ctx, 1, 79, 15, 17, kHintFrame);
  c.move_cursor(15, 2);
  c.put_text(" Hint: ");
}

// Reads entries until one is judged or leaves the question; returns that entry.
std::string read_answer(Context& ctx, const std::string& cue) {
  Console& c = ctx.console;
  for (;;) {
    c.move_cursor(10, 22);
    c.put_line(cue);
    c.move_cursor(9, 22);
    c.put_text(std::string(30, ' '));
    c.move_cursor(9, 22);
    std::string answer = c.read_whole_line();
    // Empty entries are asked for again without a message. This also makes back() valid here and
    // in run_quiz.
    if (answer.empty() || answer.front() == ' ') continue;
    if (answer.find_first_of(".,") != std::string::npos) {
      warn(ctx, "No Punctuation, Please.");
      continue;
    }
    const char last = answer.back();
    // "?" and "@" are let through as commands. "/" needs no exception, because it is itself a
    // piece of "1234/".
    if (ctx.mode_number == 3 && last != '?' && last != '@' && !is_events_entry(answer)) {
      warn(ctx, "Numbers 1 TO 4 ONLY, please.");
      continue;
    }
    if (last == '?') {
      show_hint(ctx);
      continue;
    }
    return answer;
  }
}

// Feedback for a judged answer; returns true when it was correct.
bool judge(Context& ctx, const std::string& answer) {
  Console& c = ctx.console;
  QuizState& q = ctx.quiz;
  c.move_cursor(10, 22);
  c.put_text(std::string(20, ' '));
  c.move_cursor(9, 22);
  c.put_line(" " + answer);
  const Judgement j = judge_answer(answer, q.expected_answer, ctx.mode_number);
  // Removes a hint that may still stand on rows 15 to 17 before the feedback is written.
  clear_window(ctx, 15, 1, 17, 79, 0, window_attribute(ctx));
  c.move_cursor(11, 10);
  if (j.correct) {
    ++q.correct_count;
    set_display_colors(ctx, 23, 0, 31, 8);
    if (j.close_enough) {
      c.put_text("Not bad!  The right answer was " + q.expected_answer + ".");
    } else {
      c.put_text(" ** " + ctx.table.praise_word(c.pick(10)) + " **");
    }
    c.end_line();
    if (ctx.music_on) c.play(ctx.tunes.at(c.pick(10)));
    return true;
  }
  c.tone(150, 5);
  c.tone(50, 10);
  c.put_line("==> The Correct Answer Was " + q.expected_answer);
  c.move_cursor(14, 10);
  // The word follows from the phrasing, not from a draw, so phrasing_number must stay within 1 to
  // 4, the size of the array.
  c.put_text(kWrongWords[q.phrasing_number - 1]);
  c.put_text("  - Review Question (Y/N) <N>?");
  // Each record takes exactly two digits, 7 as "07" and 12 as "12", because the review cuts the
  // list into pairs.
  q.error_list += std::string(q.current_record < 10 ? "0" : "") + std::to_string(q.current_record);
  get_key(ctx);
  check_yes(ctx);
  if (ctx.yes_answer) {
    show_explorer_summary(ctx);
    wait_for_enter(ctx);
  }
  return false;
}

}  // namespace

void run_quiz(Context& ctx, const QuestionBuilders& builders) {
  Console& c = ctx.console;
  QuizState& q = ctx.quiz;
  // Whatever is on the screen stays until Enter, since the loop starts by clearing rows 3 to 23.
  wait_for_enter(ctx);
  for (;;) {
    clear_window(ctx, 3, 1, 23, 80, 0, window_attribute(ctx));
    // Counted before the answer is known, so an entry that leaves the question unjudged has to be
    // taken off again for the score screen.
    ++q.question_number;
    const int span = ctx.last_record - ctx.first_record + 1;
    // With records 11 to 20 the span is 10, and a draw of 0.99 gives 11 + 9 = 20; both ends can
    // come up as long as rnd() stays below 1.
    q.current_record = ctx.first_record + static_cast<int>(std::floor(span * c.rnd()));
    q.variant_number = c.pick(2);
    q.phrasing_number = c.pick(4);
    draw_question_frame(ctx);
    if (!ctx.monochrome) c.set_colors(7, 9);
    c.move_cursor(ctx.mode_number == 3 ? 3 : 4, 5);
    build_question(ctx, builders);
    const std::string cue = answer_cue(q.expected_answer);
    c.move_cursor(9, 1);
    c.put_line("Type in " + ctx.answer_labels.at(c.pick(3) - 1));

    const std::string answer = read_answer(ctx, cue);
    const char last = answer.back();
    // Only the last character counts, so "Cabot/" leaves the quiz just as "/" does.
    const bool judged = last != '/' && last != '@';
    const bool correct = judged && judge(ctx, answer);

    set_normal_colors(ctx);
    if (last == '@' || q.question_number >= kLastQuestion) {
      // "@" at question 8 reports 7 judged questions. At question 51 this branch also catches "/",
      // which therefore shows the score there instead of simply leaving.
      show_score_and_review(ctx, judged ? q.question_number : q.question_number - 1);
      return;
    }
    if (last == '/') return;
    // Three correct out of four gives 0.75, shown in the header of the next question.
    q.score = static_cast<double>(q.correct_count) / q.question_number;
    if (q.pot_luck) ctx.mode_number = c.pick(3);
    // Only a correct answer needs this pause; a wrong one has already waited for a key in judge.
    if (correct) wait_for_enter(ctx);
  }
}

}  // namespace zf
