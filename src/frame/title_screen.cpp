/*
 * Draws nested frames and then writes the title over them, so the frames must come first.
 */
#include "frame/title_screen.hpp"

#include "frame/prompts.hpp"

namespace zf {

void show_title_screen(Context& ctx) {
  Console& c = ctx.console;
  set_display_colors(ctx, 7, 0, 0, 6);
  int left = 0;
  int right = 78;
  int top = 0;
  int bottom = 23;
  // The frames shrink from columns 3 to 75, rows 1 to 22, down to columns 30 to 48, rows 10 to 13.
  for (int i = 0; i < 10; ++i) {
    left += 3;
    top += 1;
    right -= 3;
    bottom -= 1;
    draw_frame(ctx, left, right, top, bottom, 216);
  }
  set_display_colors(ctx, 0, 9, 0, 15);
  c.move_cursor(12, 12);
  c.put_line("-=**  Z A N D E R F E L L  **=-");
  c.move_cursor(14, 39);
  c.put_line("by");
  c.move_cursor(16, 31);
  c.put_line("the Fell Workshop");
  set_display_colors(ctx, 0, 1, 0, 7);
}

}  // namespace zf
