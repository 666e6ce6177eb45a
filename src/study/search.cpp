/*
 * Asks for an area and a key, runs through the explorer table record by record and stops at each
 * match to show it. run_search drives two nested loops: the outer one picks the area, the inner
 * one takes a key, scans and offers another key. The area, key and logic travel in a
 * SearchRequest, while the yes/no answer, the exit request and the error flag come back through
 * the shared Context. The matching rules themselves are in search_match, so the code here deals
 * with screens and order.
 */
#include "study/search.hpp"

#include <string>

#include "frame/error_screens.hpp"
#include "frame/prompts.hpp"
#include "quiz/score_review.hpp"
#include "study/search_match.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

// What one scan looks for. The logic keeps its "=" unless the area is one of the two dates,
// because enter_key asks for it there alone.
struct SearchRequest {
  int area = kAreaName;
  std::string key;  // upper-cased
  char logic = '=';
};

const char* area_text(int area) {
  switch (area) {
    case kAreaName:
      return "Name or partial name of the Explorer.";
    case kAreaBirthplace:
    case kAreaRepresented:
      return "Country of birth or Country of employer.";
    case kAreaBorn:
    case kAreaDied:
      return "Dates of the Birth/Death of the Explorer.";
    case kAreaActive:
      return "Dates during which he was an active explorer in the US.";
    default:
      return "Discoveries, Explorations and other data.";
  }
}

// The area menu; returns the area chosen, or 0 to go back to the main menu.
int choose_area(Context& ctx) {
  Console& c = ctx.console;
  c.clear_screen();
  c.move_cursor(1, 1);
  c.put_line("   The SEARCH mode will allow you to find information you are curious about");
  c.put_line(" in this Explorer Data (see #5 Review). You will be asked to enter the area");
  c.put_line(" of interest, the whole or partial search key, and search logic for dates.");
  for (;;) {
    c.move_cursor(5, 1);
    c.put_line("1 = Name of Explorer       4 = Date of Birth          7 = Events");
    c.put_line("2 = Place of Birth         5 = Date of Death");
    c.put_line("3 = Representing State     6 = Span of Active US Exploration");
    c.move_cursor(9, 10);
    c.put_text("Enter your Choice (1-7) [or /] ");
    ctx.saved_row = c.cursor_row();
    ctx.saved_column = c.cursor_column();
    const std::string entry = c.read_line("");
    // Going back has to be tested before search_area_of, which also answers 0, but for an entry it
    // refuses. Without this line an empty entry would bring the warning instead of the main menu.
    if (entry.empty() || entry == "/") return 0;
    const int area = search_area_of(entry);
    if (area != 0) return area;
    warn(ctx, "You must enter a value between 1 & 7 only");
  }
}

char enter_logic(Context& ctx) {
  Console& c = ctx.console;
  draw_frame(ctx, 2, 40, 11, 17, 248);
  c.move_cursor(12, 5);
  c.put_line("Use `=' to find Exact match.");
  c.move_cursor(13, 5);
  c.put_line("Use `>' to find Higher values.");
  c.move_cursor(14, 5);
  c.put_line("Use `<' to find Lesser values.");
  c.move_cursor(16, 5);
  // A plain Enter gives an empty entry, which search_logic_of turns into the "=" offered in the
  // brackets.
  return search_logic_of(c.read_line("Enter Logic (as =, >, or <) [=] "));
}

// The key entry, asked again until a key is taken; then the logic for the date areas.
SearchRequest enter_key(Context& ctx, int area) {
  Console& c = ctx.console;
  SearchRequest request;
  request.area = area;
  for (;;) {
    c.clear_screen();
    draw_frame(ctx, 2, 65, 3, 7, 247);
    c.move_cursor(4, 5);
    c.put_line("[Use no punctuation in the material you Search for.]");
    c.move_cursor(9, 5);
    c.put_line(std::string("Enter the ") + area_text(area));
    c.move_cursor(6, 5);
    c.put_text("Enter the Search Key [20 char. max] ");
    const std::string key = c.read_line("");
    // The key is checked as typed. The refusal views a string literal, so it needs no storage of
    // its own.
    const std::string_view refusal = search_key_refusal(key);
    if (refusal.empty()) {
      // match_record upper-cases the table's text but not the key, so a key left as "columbus"
      // would not be found in "Columbus".
      request.key = upper_case(key);
      break;
    }
    warn(ctx, refusal);
  }
  clear_window(ctx, 9, 1, 13, 80, 0, window_attribute(ctx));
  if (area == kAreaBorn || area == kAreaDied) request.logic = enter_logic(ctx);
  return request;
}

// "unknown." for a date field of "?", else the field and a full stop as a line.
void put_date(Console& c, const std::string& field) {
  if (field == "?") {
    c.put_text("unknown.");
  } else {
    c.put_line(field + ".");
  }
}

// One matching record with the offer of its summary; returns false when the user left with
// "/" or ESC.
bool show_match(Context& ctx, const SearchRequest& request, int record, const SearchHit& hit) {
  Console& c = ctx.console;
  const ExplorerTable& table = ctx.table;
  clear_window(ctx, 9, 1, 10, 80, 0, window_attribute(ctx));
  c.move_cursor(9, 2);
  c.put_line(" We found Explorer " + table.field(record, kName));
  c.move_cursor(11, 2);
  switch (request.area) {
    case kAreaBirthplace:
      c.put_line("His State of birth was " + table.field(record, kBirthplace) + ".");
      break;
    case kAreaRepresented:
      c.put_line("He Represented the State of " + table.field(record, kRepresented) + ".");
      break;
    case kAreaBorn:
      c.put_text("His Date of Birth was ");
      put_date(c, table.field(record, kBorn));
      break;
    case kAreaDied:
      c.put_text("His Date of Death was ");
      put_date(c, table.field(record, kDied));
      break;
    case kAreaActive:
      c.put_line("His Span of Discovery was " + table.field(record, kActive) + ".");
      break;
    case kAreaEvents:
      c.put_line("During his active life he Explored or Discovered: ");
      // event_field is -1 unless an event matched. It can be used as a field number here because
      // this function is called for hits only, and a hit in the events area sets it.
      c.put_line(table.field(record, hit.event_field));
      break;
    default:
      break;
  }
  c.move_cursor(15, 10);
  c.put_text("Do you want the rest of the Explorer Digest? (Y/N) [N]");
  get_key(ctx);
  check_yes(ctx);
  if (ctx.yes_answer) {
    // The summary call receives nothing but the context, so the record has to be put there first.
    // It stays the current record after the summary closes.
    ctx.quiz.current_record = record;
    show_explorer_summary(ctx);
    wait_for_enter(ctx);
  }
  c.clear_screen();
  return !ctx.exit_requested;
}

// Records 1 to the group's last one; returns false when the user left during the pass.
bool search_records(Context& ctx, const SearchRequest& request, int upper_bound, int& matches) {
  Console& c = ctx.console;
  for (int record = 1; record <= upper_bound; ++record) {
    const SearchHit hit = match_record(ctx.table, record, request.area, request.key, request.logic);
    if (hit.matches) {
      // Counted before the match is shown, so the total includes each record displayed. The caller
      // owns the counter and sets it to 0 for each key.
      ++matches;
      if (!show_match(ctx, request, record, hit)) return false;
    }
    // Written after the record has been tested, and again after a match, since show_match has
    // cleared the screen by then.
    c.move_cursor(9, 3);
    c.put_text("Searching record #");
    c.put_number(record);
    c.end_line();
    c.present_if_due();
  }
  return true;
}

// The count of matches and the offer of another key; true for another key in this area.
bool another_key(Context& ctx, const SearchRequest& request, int matches, int upper_bound) {
  Console& c = ctx.console;
  c.clear_screen();
  c.move_cursor(7, 1);
  c.put_text("While searching for " + request.key + " We found ");
  c.put_number(matches);
  c.put_text(" of ");
  c.put_number(upper_bound);
  c.end_line();
  c.put_line("Records. That's All!");
  c.move_cursor(12, 5);
  c.put_text("Another Key in this same area? (Y/N) [NO]");
  get_key(ctx);
  check_yes(ctx);
  return ctx.yes_answer;
}

}  // namespace

void run_search(Context& ctx) {
  Console& c = ctx.console;
  // A failure flagged before this mode started is not one of its own.
  ctx.error_seen = false;
  for (;;) {
    const int area = choose_area(ctx);
    if (area == 0) break;
    for (;;) {
      const SearchRequest request = enter_key(ctx, area);
      c.clear_screen();
      arm_error_screen(ctx, ErrorScreen::kData);
      // The flag is cleared once at the start of the mode, not for each key. If it is set at this
      // point the whole mode ends before the table is read, and the error screen is disarmed as on
      // the normal way out.
      if (ctx.error_seen) {
        disarm_error_screen(ctx);
        return;
      }
      // Read once for each key, so the scan and the report that follows use the same bound.
      const int upper_bound = ctx.last_record;
      int matches = 0;
      // Leaving during the scan skips the report, and both breaks lead back to the area menu
      // rather than out of the mode.
      if (!search_records(ctx, request, upper_bound, matches)) break;
      if (!another_key(ctx, request, matches, upper_bound)) break;
    }
  }
  disarm_error_screen(ctx);
}

}  // namespace zf
