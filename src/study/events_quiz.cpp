/*
 * Builds a multiple choice question that asks which of four accomplishments belongs to the current
 * explorer. The four lines show events of consecutive records, so the wrong answers come from the
 * explorer's neighbours in the table. The position of the right line is chosen first, and the
 * other records follow from their distance to it.
 */
#include "study/events_quiz.hpp"

#include <string>

#include "frame/explorer_data.hpp"
#include "frame/prompts.hpp"

namespace zf {

namespace {

constexpr char kArrow = 26;

std::string question_text(int phrasing, const std::string& name) {
  switch (phrasing) {
    case 1:
      return "Which number represents an activity by " + name + ".";
    case 2:
      return "Type the number representing an accomplishment of " + name + ".";
    case 3:
      return "Which of the following did " + name + " accomplish?";
    default:
      return name + " is associated with which of the following?";
  }
}

// The line (1-4) that shows the current record, so that all four lines show consecutive
// records inside the group range.
int correct_position(Console& c, int record, int first, int last) {
  if (record == first) return 1;
  if (record == first + 1) return c.pick(2);
  if (record == first + 2) return c.pick(3);
  if (record == last) return 4;
  if (record == last - 1) return 2 + c.pick(2);
  if (record == last - 2) return 1 + c.pick(3);
  return c.pick(4);
}

}  // namespace

void show_events_intro(Context& ctx) {
  Console& c = ctx.console;
  c.put_line("Historical Accomplishments:");
  c.move_cursor(3, 5);
  c.put_line("Match the Number of the Accomplishment(s) associated with the Explorer:");
}

void build_events_question(Context& ctx) {
  Console& c = ctx.console;
  // The current record and the phrasing number must be set before this call.
  const int record = ctx.quiz.current_record;
  c.move_cursor(3, 2);
  c.set_colors(15, ctx.monochrome ? 0 : 1);
  c.put_text(std::string{'Q', kArrow, ' '});
  c.put_line(question_text(ctx.quiz.phrasing_number, ctx.table.field(record, kName)));
  set_normal_colors(ctx);

  const int position = correct_position(c, record, ctx.first_record, ctx.last_record);
  c.move_cursor(4, 1);
  for (int line = 1; line <= 4; ++line) {
    const int offset = line - position;
    const std::string digit(1, static_cast<char>('0' + line));
    if (offset == 0) ctx.quiz.expected_answer = digit;
    // Each line draws one of its record's four event fields, so the same explorer can appear with
    // a different right answer.
    const int event = kEvent1 + c.pick(4) - 1;
    c.put_line(digit + "] " + ctx.table.field(record + offset, event));
  }
}

}  // namespace zf
