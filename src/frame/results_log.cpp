/*
 * Turns a finished quiz or test into one CSV row. Both log functions collect their own subject,
 * counts and list of misses, then meet in append_row, which adds the time and user and hands the
 * row to the console. Nothing is written unless the console wants a results log, and a failed
 * write becomes a warning instead of ending the program.
 */
#include "frame/results_log.hpp"

#include <algorithm>

#include "files/csv.hpp"
#include "frame/prompts.hpp"
#include "system/local_time.hpp"
#include "system/login_name.hpp"
#include "text/cp437.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr const char* kResultsNotWritten = "The results log could not be written";

// A share with two decimals, as the quiz header's "#.##" shows it.
std::string two_decimals(int correct, int questions) {
  // The cast comes before the division to keep the fraction: 3 of 4 gives 0.75, not 0. No
  // questions gives 0 rather than a division by zero.
  const double share = questions > 0 ? static_cast<double>(correct) / questions : 0;
  return trim_blanks(format_picture("#.##", {share}));
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& part : parts) {
    // Semicolons keep the whole list inside one field of the comma-separated row.
    if (!out.empty()) out += ';';
    out += part;
  }
  return out;
}

// Writes the row; a log that cannot be written is told on row 24 and the program goes on.
void append_row(Context& ctx, const std::string& mode, const std::string& subject, int questions,
                int correct, const std::string& score, const std::string& missed) {
  Console& c = ctx.console;
  if (!c.results_log_wanted()) return;
  const std::string row =
      csv_row({local_time_iso8601(), login_name(), mode, cp437_to_utf8(subject),
               std::to_string(questions), std::to_string(correct), score, cp437_to_utf8(missed)});
  if (c.append_results_row(kResultsHeader, row)) return;
  // warn ends by blanking four cells at the saved position, so it must be the present cursor and
  // not one left by an earlier prompt.
  ctx.saved_row = c.cursor_row();
  ctx.saved_column = c.cursor_column();
  warn(ctx, kResultsNotWritten);
}

std::string quiz_mode(const Context& ctx) {
  // Pot luck is tested first because it takes precedence over the mode number.
  if (ctx.quiz.pot_luck) return "pot luck";
  switch (ctx.mode_number) {
    case 1:
      return "name";
    case 2:
      return "dates";
    default:
      return "events";
  }
}

// The explorer group of the current record range: Spanish, French, English, American or all.
std::string group_name(const Context& ctx) {
  static constexpr const char* kNames[] = {"Spanish", "French", "English", "American"};
  for (int group = 1; group <= 4; ++group) {
    const GroupRange range = group_range(group);
    // Both ends must match; a range that covers several groups or part of one is logged as "all".
    if (range.first_record == ctx.first_record && range.last_record == ctx.last_record)
      return kNames[group - 1];
  }
  return "all";
}

}  // namespace

void log_quiz_result(Context& ctx, int judged_questions) {
  const QuizState& q = ctx.quiz;
  std::vector<std::string> names;
  // error_list is a run of two-character record numbers: "0312" names records 3 and 12. Adding 2
  // to at, rather than subtracting it from the size, keeps the test right for an empty list, and a
  // single leftover character is ignored.
  for (std::size_t at = 0; at + 2 <= q.error_list.size(); at += 2) {
    const int record = static_cast<int>(number_of(q.error_list.substr(at, 2)));
    // Numbers outside the table are skipped before they can be used as a record.
    if (record >= 1 && record <= kExplorerCount) names.push_back(ctx.table.field(record, kName));
  }
  append_row(ctx, quiz_mode(ctx), group_name(ctx), judged_questions, q.correct_count,
             two_decimals(q.correct_count, judged_questions), joined(names));
}

void log_test_result(Context& ctx, int correct, const std::vector<int>& missed) {
  const LoadedTest& test = ctx.loaded_test;
  // A copy is sorted because the caller's list is const. Sorting the numbers before they become
  // text puts 2 ahead of 10.
  std::vector<int> numbers = missed;
  std::sort(numbers.begin(), numbers.end());
  std::vector<std::string> parts;
  for (const int n : numbers) parts.push_back(std::to_string(n));
  append_row(ctx, "test", test.title, test.question_count, correct,
             two_decimals(correct, test.question_count), joined(parts));
}

}  // namespace zf
