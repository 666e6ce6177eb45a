/*
 * Shows the introduction of the name category and makes its questions, which describe an explorer
 * and expect the surname. The builder reads the record, phrasing and variant from the quiz state
 * and leaves the expected answer there. When it shows an event it also notes which one, so that a
 * hint can avoid it.
 */
#include "quiz/name_quiz.hpp"

#include "frame/explorer_data.hpp"
#include "frame/prompts.hpp"

namespace zf {

void show_name_intro(Context& ctx) {
  Console& c = ctx.console;
  set_normal_colors(ctx);
  c.put_line("Name");
  c.move_cursor(3, 7);
  c.put_line("Information concerning each Explorer will be presented at");
  c.put_line("  random.  Type in the LAST name of the explorer you select.");
  c.put_line("  Use  NO  punctuation.");
}

// Takes what stands before the first comma of the turned name. Without a comma find gives npos,
// and substr then returns the whole text.
std::string last_name(Context& ctx, std::string_view name) {
  const std::string turned = surname_first(ctx, name);
  return turned.substr(0, turned.find(','));
}

void build_name_question(Context& ctx) {
  Console& c = ctx.console;
  QuizState& q = ctx.quiz;
  const int record = q.current_record;
  // Returns a reference into the table, so no field is copied for the sentences below.
  auto field = [&](int index) -> const std::string& { return ctx.table.field(record, index); };
  const bool first = q.variant_number == 1;

  q.expected_answer = last_name(ctx, field(kName));
  // The phrasing chooses the group of facts. The variant changes the wording, and in phrasings 1
  // and 2 also one fact: birthplace against country served, birth against death.
  switch (q.phrasing_number) {
    case 1:
      if (first) {
        c.put_line("This Explorer from " + field(kBirthplace) + " was born " + field(kBorn) +
                   ", and died " + field(kDied) + ".");
      } else {
        c.put_line("Name the Explorer who worked for " + field(kRepresented) + " was born " +
                   field(kBorn) + ", and died " + field(kDied) + ".");
      }
      break;
    case 2:
      c.put_text(" Who was the Explorer who ");
      if (first) {
        c.put_text("was born " + field(kBorn));
      } else {
        c.put_text("died " + field(kDied));
      }
      c.put_line(" and represented " + field(kRepresented));
      c.put_line("during a period " + field(kActive) + " of active exploration in North America.");
      break;
    case 3:
      if (first) {
        c.put_line("Who was the Explorer, repesented " + field(kRepresented) + " & active during " +
                   field(kActive) + "?");
      } else {
        c.put_line("Name the Explorer who was active during " + field(kActive) + " & represented " +
                   field(kRepresented) + ".");
      }
      break;
    default: {
      // The number is kept in the quiz state because the hint loop draws again while it hits the
      // same event.
      q.shown_event = c.pick(4);
      if (first) {
        c.put_line("Which Explorer from " + field(kBirthplace) + " was involved in the following?");
      } else {
        c.put_line("Born in " + field(kBirthplace) + " which Explorer accomplished the event(s)?");
      }
      // An empty event gives way to the field before it (the active period before event1).
      if (field(kActive + q.shown_event).empty()) --q.shown_event;
      c.end_line();
      // The event fields follow the active period, so kActive + 2 is the second event and kActive
      // + 0 the active period itself.
      c.put_line(field(kActive + q.shown_event));
      break;
    }
  }
}

}  // namespace zf
