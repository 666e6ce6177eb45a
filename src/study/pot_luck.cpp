/*
 * Prints the pot-luck introduction and leaves its outcome in the context, where later steps can
 * read it.
 */
#include "study/pot_luck.hpp"

namespace zf {

void show_pot_luck_intro(Context& ctx) {
  Console& c = ctx.console;
  c.put_line("Pot Luck Questions:");
  c.move_cursor(3, 10);
  c.put_line("All questions will be presented at random:");
  c.put_line("  Dates, Names and Events.  Good Luck!");
  ctx.quiz.pot_luck = true;
  ctx.mode_number = c.pick(3);
}

}  // namespace zf
