/*
 * Shows the introduction of the dates category and makes its questions. The record, phrasing and
 * variant must already be in the quiz state; from them the builder stores the expected answer
 * there and prints the matching sentence. Working out the answer needs only the table, so it can
 * be done without a screen.
 */
#include "quiz/dates_quiz.hpp"

#include "frame/explorer_data.hpp"
#include "frame/prompts.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr const char* kUnknown = "UNKNOWN";

// Text of four characters or fewer comes back whole, since size() - 4 would wrap around for
// anything shorter.
std::string last_four(const std::string& text) {
  return text.size() > 4 ? text.substr(text.size() - 4) : text;
}

// A year field as an answer: "UNKNOWN" for "?", else its last four characters ("c1460" gives
// "1460").
std::string year_answer(const std::string& year) {
  return year == "?" ? kUnknown : last_four(year);
}

}  // namespace

void show_dates_intro(Context& ctx) {
  Console& c = ctx.console;
  set_normal_colors(ctx);
  c.put_line("Dates");
  c.move_cursor(3, 5);
  c.put_line(" You will be presented with the name of the Explorer and asked for his");
  c.put_line(" of Birth, Death, Age or Period of exploritory activity.  You must enter");
  c.put_line(" the approximate date as a year  (eg. 1497-98 or 1497).");
}

std::string dates_expected_answer(const ExplorerTable& table, int record, int phrasing) {
  const std::string& born = table.field(record, kBorn);
  const std::string& died = table.field(record, kDied);
  switch (phrasing) {
    case 1: {
      const std::string& active = table.field(record, kActive);
      // A span such as "1497-98" stays whole, so the cue shows its hyphen. Judging looks at the
      // last two characters, so a typed "1497" still passes: 97 lies between 96 and 99.
      return active.find('-') != std::string::npos ? active : last_four(active);
    }
    case 2:
      return year_answer(born);
    case 3:
      return year_answer(died);
    default:
      // An age needs both years, so this test must come before the subtraction. With "c1460" and
      // "1524" the result is 1524 - 1460 = 64.
      if (born == "?" || died == "?") return kUnknown;
      return number_text(number_of(last_four(died)) - number_of(last_four(born)));
  }
}

void build_dates_question(Context& ctx) {
  Console& c = ctx.console;
  QuizState& q = ctx.quiz;
  const std::string& name = ctx.table.field(q.current_record, kName);
  // The variant changes only the wording; both wordings share one expected answer.
  const bool first = q.variant_number == 1;

  c.put_text(" ");
  q.expected_answer = dates_expected_answer(ctx.table, q.current_record, q.phrasing_number);
  switch (q.phrasing_number) {
    case 1:
      c.put_line(first ? "When was " + name + " active in North America?"
                       : name + " was active in North American during ....");
      break;
    case 2:
      c.put_line(first ? "When was " + name + " born?" : name + " was born about ...?");
      break;
    case 3:
      c.put_line(first ? "When did " + name + " die?" : name + " died about ...?");
      break;
    default:
      c.put_line(first ? "How old was " + name + " when he died?"
                       : name + " was about ... years old when he died?");
      break;
  }
}

}  // namespace zf
