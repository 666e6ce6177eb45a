#include "exams/on_screen.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "console/screen.hpp"
#include "frame/prompts.hpp"
#include "frame/results_log.hpp"
#include "text/rounding.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr std::size_t kAnswerWidth = 57;
constexpr int kLastTextRow = 14;
constexpr int kFirstChoiceRow = 7;
// Up to eight choices stand in one column above the answer prompt of row 15; more stand in two.
constexpr int kOneColumnChoices = 8;
constexpr int kPromptRow = 15;
constexpr int kResultRow = 22;
constexpr int kSecondColumn = 42;

// Where the choices, the answer prompt and the correct answer stand for a test's choice count.
struct ChoiceLayout {
  int count = 4;
  int rows = 4;  // rows of one column
  bool two_columns = false;
  int prompt_row = kPromptRow;
  int answer_row = kPromptRow + 2;

  explicit ChoiceLayout(int choices) : count(choices), rows(choices) {
    if (count <= kOneColumnChoices) return;
    two_columns = true;
    rows = (count + 1) / 2;
    // Below the choices when they need more rows than the prompt's place leaves.
    if (kFirstChoiceRow + rows > kPromptRow) {
      prompt_row = kFirstChoiceRow + rows;
      answer_row = prompt_row + 1;
    }
  }
  int row(int position) const { return kFirstChoiceRow + (position - 1) % rows; }
  // The column of the letter; the arrow stands in the three columns before it.
  int column(int position) const { return position <= rows ? 4 : kSecondColumn; }
  // The characters a choice may take from its letter on, so the columns never meet.
  std::size_t width(int position) const {
    if (!two_columns) return std::string::npos;
    return position <= rows ? kSecondColumn - 3 - 4 : kColumns - kSecondColumn + 1;
  }
};

// The letters a test's answers take, A to the last choice, and how the prompt and the warning
// name them: "(A-D)" and "A, B, C or D" for four.
std::string answer_letters(int choices) {
  std::string letters;
  for (int k = 0; k < choices; ++k) letters += static_cast<char>('A' + k);
  return letters;
}
std::string letter_range(int choices) {
  if (choices == 1) return "(A)";
  return std::string("(A-") + static_cast<char>('A' + choices - 1) + ")";
}
std::string letter_list(int choices) {
  if (choices == 1) return "Type the letter A [or /] only";
  if (choices > 4)
    return std::string("Type letters A to ") + static_cast<char>('A' + choices - 1) +
           " [or /] only";
  std::string list;
  for (int k = 0; k < choices; ++k) {
    if (k > 0) list += k + 1 == choices ? " or " : ", ";
    list += static_cast<char>('A' + k);
  }
  return "Type letters " + list + " [or /] only";
}

// The answer prompt until the entry is a run of the test's letters and "/"; returned
// upper-cased.
std::string read_answer(Context& ctx, const ChoiceLayout& layout) {
  Console& c = ctx.console;
  const std::string accepted = answer_letters(layout.count) + "/";
  for (;;) {
    c.move_cursor(layout.prompt_row, 1);
    c.put_text("Type your Answer by letter " + letter_range(layout.count) + " or / & ENTER.");
    ctx.saved_row = c.cursor_row();
    ctx.saved_column = c.cursor_column();
    c.discard_pending_keys();
    const std::string entry = upper_case(c.read_line(""));
    if (!entry.empty() && find_text(accepted, entry) > 0) return entry;
    warn(ctx, letter_list(layout.count));
  }
}

// Row 1: the question number and the counts so far.
void draw_counts(Context& ctx, int i, int right_count, int wrong_count) {
  Console& c = ctx.console;
  c.move_cursor(1, 2);
  c.put_line(format_picture("QUESTION: ##                 CORRECT: ##                   WRONG: ##",
                            {static_cast<double>(i), static_cast<double>(right_count),
                             static_cast<double>(wrong_count)}));
}

void show_question(Context& ctx, int i, int q, int right_count, int wrong_count) {
  Console& c = ctx.console;
  c.clear_screen();
  draw_counts(ctx, i, right_count, wrong_count);
  c.move_cursor(2, 1);
  c.put_line(std::string(76, '_'));
  c.move_cursor(4, 1);
  // The text stands on rows 4 to 14 at most, so a long one never scrolls the header away.
  for (const std::string& line : shown_text_lines(ctx, q)) {
    const int row = c.cursor_row();
    if (row > kLastTextRow) break;
    const auto room = static_cast<std::size_t>((kLastTextRow - row + 1) * kColumns);
    if (line.size() >= room) {
      c.put_text(line.substr(0, room));
      break;
    }
    c.put_line(line);
  }
}

}  // namespace

std::string praise_tune(double octave_draw, double length_draw) {
  const char octave = static_cast<char>(nearest_even(4 * octave_draw + 49));
  const int length = 16 * (static_cast<int>(4 * length_draw) + 1);
  return std::string("O") + octave + "L" + number_text(length) + "B-CDCB-FDB-FDFE-";
}

std::string result_line(int right_count, int wrong_count) {
  const int total = right_count + wrong_count;
  const long percent = total > 0 ? round_to_long(100.0 * right_count / total) : 0;
  return "Result: " + std::to_string(right_count) + " right, " + std::to_string(wrong_count) +
         " wrong, " + std::to_string(percent) + "%";
}

void shown_text_views(const LoadedTest& test, int q, std::vector<std::string_view>& lines) {
  lines.clear();
  for (const std::string_view line : test.text_lines(q)) {
    const auto end = line.find('\\');
    lines.push_back(line.substr(0, end));
    if (end != std::string_view::npos) break;
  }
}

std::vector<std::string> shown_text_lines(Context& ctx, int q) {
  std::vector<std::string_view> views;
  shown_text_views(ctx.loaded_test, q, views);
  return {views.begin(), views.end()};
}

std::vector<std::string> shown_original_text_lines(Context& ctx, int q) {
  std::vector<std::string> shown;
  for (std::string& line : ctx.loaded_test.original_text_lines(q)) {
    // No character's CP437 text is a backslash: the lines close where the CP437 ones do.
    if (line.find('\\') != std::string::npos) {
      shown.push_back(text_before_backslash(ctx, line));
      break;
    }
    shown.push_back(std::move(line));
  }
  return shown;
}

int right_position(const LoadedTest& test, int n) {
  const auto end = test.choice_order.begin() + std::min<std::size_t>(n, test.choice_order.size());
  const auto at = std::find(test.choice_order.begin(), end, 1);
  return at == end ? 0 : static_cast<int>(at - test.choice_order.begin()) + 1;
}

void shuffle_choices(Context& ctx, int n) {
  std::vector<int>& order = ctx.loaded_test.choice_order;
  if (n <= 0) return;
  if (order.size() < static_cast<std::size_t>(n)) order.resize(n);
  std::fill_n(order.begin(), n, 0);
  // Each draw that finds its place empty puts the next number there; one that finds it taken
  // is drawn again. Written without a branch on the place: which draws find it taken is random.
  constexpr int kMostInMask = 64;
  if (n <= kMostInMask) {
    // The places taken as bits, and each number's place noted where the next draw overwrites
    // it unless it was empty: the loop reads nothing a draw before it wrote.
    std::uint64_t taken = 0;
    int places[kMostInMask];
    for (int k = 0; k < n;) {
      const int r = ctx.console.pick(n) - 1;
      const std::uint64_t bit = std::uint64_t{1} << r;
      places[k] = r;
      k += (taken & bit) == 0 ? 1 : 0;
      taken |= bit;
    }
    for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(places[k])] = k + 1;
    return;
  }
  int* const places = order.data();
  for (int k = 1; k <= n;) {
    int& place = places[ctx.console.pick(n) - 1];
    const bool empty = place == 0;
    place = empty ? k : place;
    k += empty ? 1 : 0;
  }
}

void shuffle_questions(Context& ctx) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  c.clear_screen();
  c.move_cursor(15, 15);
  c.put_line("Test Randomizing for " + test.title);
  shuffle_choices(ctx, test.question_count);
  test.question_order.assign(test.choice_order.begin(),
                             test.choice_order.begin() + test.question_count);
}

void run_screen_test(Context& ctx) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  int right_count = 0;
  int wrong_count = 0;
  std::vector<int> missed;
  shuffle_questions(ctx);
  const ChoiceLayout layout(test.choice_count);
  for (int i = 1; i <= test.question_count; ++i) {
    const int q = test.question_order[i - 1];
    show_question(ctx, i, q, right_count, wrong_count);
    shuffle_choices(ctx, test.choice_count);
    for (int k = 1; k <= test.choice_count; ++k) {
      c.move_cursor(layout.row(k), layout.column(k));
      const std::string shown = std::string(1, static_cast<char>(64 + k)) + ") " +
                                std::string(test.choice(q, test.choice_order[k - 1]));
      if (layout.two_columns) {
        c.put_text(std::string_view(shown).substr(0, layout.width(k)));
      } else {
        c.put_line(shown);
      }
    }

    const std::string entry = read_answer(ctx, layout);
    if (entry.find('/') != std::string::npos) return;

    const int p = right_position(test, test.choice_count);
    const char right_letter = static_cast<char>(64 + p);
    if (p > 0) {
      set_display_colors(ctx, 0, 7, 0, 4);
      c.move_cursor(layout.row(p), layout.column(p) - 3);
      c.put_text("-=>");
      if (!layout.two_columns) c.end_line();
      set_normal_colors(ctx);
    }
    std::string answer(test.choice(q, 1));
    if (answer.size() < kAnswerWidth) answer.resize(kAnswerWidth, ' ');
    c.move_cursor(layout.answer_row, 1);
    c.put_text("The Correct answer is: " + std::string(1, right_letter) + "] " + answer);

    if (entry[0] == right_letter) {
      ++right_count;
      if (ctx.music_on) {
        const double octave_draw = c.rnd();
        const double length_draw = c.rnd();
        c.play(praise_tune(octave_draw, length_draw));
        c.sound().wait_until_quiet();
      }
    } else {
      ++wrong_count;
      missed.push_back(q);
      c.tone(200, 5);
      c.tone(150, 4);
      c.tone(100, 3);
    }
    c.pause(3);
  }
  log_test_result(ctx, right_count, missed);
  if (test.question_count > 0) {
    // The last answer counted: row 1 again with the final counts, and the result in one line;
    // the cursor where it was.
    const int row = c.cursor_row();
    const int column = c.cursor_column();
    draw_counts(ctx, test.question_count, right_count, wrong_count);
    c.move_cursor(kResultRow, 1);
    c.put_text(result_line(right_count, wrong_count));
    c.move_cursor(row, column);
  }
  wait_for_enter(ctx);
}

}  // namespace zf
