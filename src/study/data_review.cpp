/*
 * Pages through the explorer records one screen at a time, from record 1 up to the context's last
 * record. Each key is first reduced to a paging action, which then moves the record number. The
 * outer loop ends when that number passes the last record, and both ways out, paging past the end
 * and an exit request, lead to the same closing screen.
 */
#include "study/data_review.hpp"

#include <string>

#include "console/keys.hpp"
#include "frame/prompts.hpp"
#include "quiz/score_review.hpp"

namespace zf {

namespace {

enum class Paging { kForward, kFirst, kLast, kBack, kOther };

// The code of the key's last character decides, so a plain letter acts like the extended key
// whose scan code is its upper-case code (P like Down arrow).
Paging paging_of(const std::string& key_text) {
  if (key_text.empty()) return Paging::kOther;
  // The cast keeps codes above 127 positive where char is signed, so they can match the case
  // labels.
  int code = static_cast<unsigned char>(key_text.back());
  switch (code) {
    case kKeyCtrlJ:
    case kScanDown:
    case kScanPgDn:
      return Paging::kForward;
    case kScanHome:
    case kScanF11:
      return Paging::kFirst;
    case kScanEnd:
    case kScanF12:
      return Paging::kLast;
    case kScanUp:
    case kScanPgUp:
      return Paging::kBack;
    default:
      return Paging::kOther;
  }
}

void show_review_header(Console& c) {
  c.move_cursor(1, 1);
  c.put_line("PRESS Up/Down Arrow or PgUp/PgDn to Advance or Reverse one paragraph.");
  c.put_line("PRESS Home or End to the First or Last of the Explorer Data.");
  c.move_cursor(3, 1);
  c.put_line(std::string(78, static_cast<char>(223)));
}

}  // namespace

void run_data_review(Context& ctx) {
  Console& c = ctx.console;
  c.put_line("Review of all Data:");
  c.move_cursor(3, 10);
  c.put_line("This section will Review all the Explorers and related");
  c.put_line("information in order.");
  int record = 1;
  wait_for_enter(ctx);
  c.clear_screen();
  show_review_header(c);

  while (record <= ctx.last_record) {
    ctx.quiz.current_record = record;
    show_explorer_summary(ctx);
    bool redraw = false;
    // Repeats only after a key that means nothing here; a paging key leaves the loop and shows the
    // summary again.
    while (!redraw) {
      get_key(ctx);
      redraw = true;
      switch (paging_of(ctx.key_text)) {
        case Paging::kForward:
          // May step one past the last record, which is how paging forward ends the review.
          ++record;
          break;
        case Paging::kFirst:
          record = 1;
          break;
        case Paging::kLast:
          record = ctx.last_record;
          break;
        case Paging::kBack:
          // On the first record the number stays and the same summary is shown again, without a
          // beep.
          if (record > 1) --record;
          break;
        case Paging::kOther:
          if (ctx.exit_requested) {
            // Puts the number out of range so that the outer loop stops too.
            record = ctx.last_record + 1;
          } else {
            c.beep();
            redraw = false;
          }
          break;
      }
    }
  }

  c.clear_screen();
  c.move_cursor(8, 13);
  c.put_line("End of Explorer Data Review.");
  wait_for_enter(ctx);
}

}  // namespace zf
