#include "exams/forms_output.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <string_view>

#include "console/keys.hpp"
#include "exams/file_names.hpp"
#include "exams/on_screen.hpp"
#include "exams/whole_numbers.hpp"
#include "frame/error_screens.hpp"
#include "frame/prompts.hpp"
#include "text/cp437.hpp"
#include "text/piece_buffer.hpp"
#include "text/rounding.hpp"
#include "text/text.hpp"

namespace zf {

namespace {

constexpr int kMaxVersions = 26;
constexpr int kPageLines = 54;
constexpr std::size_t kPageColumn = 56;
constexpr char kFormFeed = 12;
constexpr char kRunStart = static_cast<char>(255);

// Choice 3 writes exam file 1; choices 2 and 4 go to the printer.
bool to_printer(const Context& ctx) { return ctx.test_mode.test_choice != 3; }

// The printer or exam file 1, by the run's choice. For the exam file the pieces gather in one
// text, tabs and line ends done here as the file does them, and flush() hands it over in one
// write: a question is a dozen pieces, 26 forms of a long test millions. Each Output starts
// where the file is at the start of a line; what it gathered must be flushed before another
// Output writes, and before the file is closed. A UTF-8 exam file of a test that keeps its
// originals gathers UTF-8: the test's pieces in the file's own characters, the rest ASCII.
class Output {
 public:
  // gathered is the run's room for the pieces, empty between Outputs.
  Output(Context& ctx, PieceBuffer& gathered)
      : c_(ctx.console),
        printer_(to_printer(ctx)),
        originals_(!printer_ && ctx.console.exam_files_utf8() && ctx.loaded_test.keeps_originals()),
        gathered_(gathered) {}
  // A piece of the test: its CP437 text, and its own text for a file that takes it. The
  // column counts the CP437 text, so tabs fall as in the CP437 file.
  void text(std::string_view text, std::string_view original) {
    if (!originals_) return this->text(text);
    gathered_.append(original);
    column_ += static_cast<int>(text.size());
  }
  void line(std::string_view text, std::string_view original) {
    this->text(text, original);
    end_line();
  }
  void text(std::string_view text) {
    if (printer_) {
      c_.printer_text(text);
    } else {
      gathered_.append(text);
      column_ += static_cast<int>(text.size());
    }
  }
  void end_line() {
    if (printer_) {
      c_.printer_end_line();
    } else {
      gathered_.append("\r\n", 2);
      column_ = 1;
    }
  }
  void tab(int column) {
    if (printer_) {
      c_.printer_tab(column);
      return;
    }
    column %= kFileWidth;
    if (column < 1) column = 1;
    if (column_ > column) end_line();
    if (column > column_) {
      gathered_.append(kBlanks.data(), static_cast<std::size_t>(column - column_));
      column_ = column;
    }
  }
  void line(std::string_view text) {
    this->text(text);
    end_line();
  }
  // The letter of the choice at position k, "a) " at column 5.
  void choice_label(int k) {
    const char letter = static_cast<char>(96 + k);
    if (!printer_ && column_ == 1 && letter >= 'a' && letter <= 'z') {
      // The line's start is the same for every letter but the letter itself.
      gathered_.append(kLabels.data() + kLabelWidth * static_cast<std::size_t>(letter - 'a'),
                       kLabelWidth);
      column_ += static_cast<int>(kLabelWidth);
      return;
    }
    tab(5);
    const char label[] = {letter, ')', ' '};
    text(std::string_view(label, sizeof label));
  }
  // Writes what has gathered; the file's own column is left where this one's is.
  void flush() {
    if (printer_ || gathered_.empty()) return;
    if (originals_) {
      c_.write_file_bytes(1, gathered_.view());
    } else {
      c_.write_file_text(1, gathered_.view());
    }
    gathered_.clear();
  }
  // A large piece has gathered, which the file writes without a copy.
  bool large() const { return gathered_.size() >= kPiece; }
  bool printer() const { return printer_; }
  bool originals() const { return originals_; }

 private:
  static constexpr int kFileWidth = 255;  // a tab column is taken modulo the file's width
  static constexpr std::size_t kPiece = 1 << 16;
  // Blanks enough for any tab.
  static constexpr std::array<char, kFileWidth> kBlanks = [] {
    std::array<char, kFileWidth> blanks{};
    blanks.fill(' ');
    return blanks;
  }();
  // "    a) " to "    z) ", one after the other.
  static constexpr std::size_t kLabelWidth = 7;
  static constexpr std::array<char, kLabelWidth* 26> kLabels = [] {
    std::array<char, kLabelWidth * 26> labels{};
    for (std::size_t k = 0; k < 26; ++k) {
      char* const at = labels.data() + kLabelWidth * k;
      for (std::size_t b = 0; b < 4; ++b) at[b] = ' ';
      at[4] = static_cast<char>('a' + k);
      at[5] = ')';
      at[6] = ' ';
    }
    return labels;
  }();

  Console& c_;
  bool printer_;
  bool originals_;
  PieceBuffer& gathered_;
  int column_ = 1;
};

// False when the user leaves with "/" (or ESC at the over-10 warning).
bool ask_version_count(Context& ctx, OutputRun& run) {
  Console& c = ctx.console;
  for (;;) {
    c.move_cursor(12, 5);
    c.put_text("How many versions do you wish (26 max.) [1] ...");
    ctx.saved_row = c.cursor_row();
    ctx.saved_column = c.cursor_column();
    std::string entry = c.read_line("");
    if (entry.empty() || entry == " ") entry.assign(1, '1');
    if (entry == "/") return false;
    if (entry[0] < '1' || entry[0] > '9') continue;
    int count = static_cast<int>(nearest_even(number_of(entry)));
    if (count < 1) count = 1;
    if (count > kMaxVersions) count = kMaxVersions;
    if (count > 10) {
      const std::string key = warn(ctx, "Do you really want more then 10? [Y/N] ");
      if (key == "N") continue;
      if (ctx.exit_requested) return false;
    }
    run.version_count = count;
    return true;
  }
}

// The exam drive, or the printer check; false when the user leaves.
bool ask_output_device(Context& ctx, OutputRun& run) {
  Console& c = ctx.console;
  c.move_cursor(7, 10);
  if (!to_printer(ctx)) {
    c.put_text("Enter drive on which you wish the test printed [B] ");
    get_key(ctx);
    const bool default_drive = ctx.key_text == " " || ctx.key_text == plain_key(kKeyEnter);
    run.exam_drive = default_drive ? 'B' : ctx.key_text[0];
    c.move_cursor(9, 10);
    c.put_line("Check ... Disk in place in " + std::string(1, run.exam_drive) + ": ?");
    return !ctx.exit_requested;
  }
  c.put_line("Check Printer: (On?  Top of Page?). Press [ENTER] when ready.");
  while (c.wait_key() != plain_key(kKeyEnter)) {
  }
  arm_error_screen(ctx, ErrorScreen::kPrinter);
  c.printer_text(std::string(1, kRunStart));
  c.printer_end_line();
  return true;
}

// The picture "###" of a whole number followed by its mark, as whole_number_field(n, 3)
// writes it: right-aligned, or whole behind a "%" when too wide.
void number_picture(Output& out, int n, char mark) {
  char field[64];  // as long as the longest piece copied without a call
  char* const digits = field + 3;
  char* end = std::to_chars(digits, field + sizeof field - 1, n).ptr;
  char* begin = digits;
  if (end - digits > 3) {
    *--begin = '%';
  } else {
    while (end - begin < 3) *--begin = ' ';
  }
  *end++ = mark;
  out.text(std::string_view(begin, static_cast<std::size_t>(end - begin)));
}

// The progress row; a disk run draws it only when the screen is to be seen or may be (see
// write_question), as drawing it once is the same as drawing every number before it.
void show_writing(Context& ctx, OutputRun& run, int i) {
  Console& c = ctx.console;
  run.writing_shown = i;
  c.move_cursor(12, 15);
  c.put_line(" Writing #" + whole_number_text(i) + " ");
}

// The question at position i with its choices in a new order (file order for choice 4), its
// key line, and on the printer a new page once the page is full.
void write_question(Context& ctx, OutputRun& run, Output& out, int i) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  const int q = test.question_order[i - 1];
  const bool printer = out.printer();
  const auto choices = static_cast<std::size_t>(test.choice_count);

  // The pictures "###." (printer) and "###:" (exam file).
  number_picture(out, i, printer ? '.' : ':');
  const std::span<const std::string_view> lines = run.shown_lines(q);
  const std::vector<std::string> originals =
      out.originals() ? shown_original_text_lines(ctx, q) : std::vector<std::string>{};
  for (std::size_t n = 0; n < lines.size(); ++n) {
    const bool last = n + 1 == lines.size();
    int column = n == 0 ? 6 : 3;
    if (last && printer) ++column;
    out.tab(column);
    out.line(lines[n], n < originals.size() ? std::string_view(originals[n]) : "");
  }
  if (lines.empty()) out.end_line();
  run.line_count += static_cast<int>(std::max<std::size_t>(lines.size(), 1)) + 1;

  if (ctx.test_mode.test_choice == 4) {
    for (int k = 1; k <= test.choice_count; ++k) test.choice_order[k - 1] = k;
  } else {
    shuffle_choices(ctx, test.choice_count);
  }
  char* const digits = run.key_digits.data() + static_cast<std::size_t>(i - 1) * choices;
  for (int k = 1; k <= test.choice_count; ++k) {
    const int shown = test.choice_order[k - 1];
    out.choice_label(k);
    out.line(test.choice(q, shown), out.originals() ? test.original_choice(q, shown) : "");
    digits[k - 1] = order_digit(shown);
  }
  out.end_line();
  if (out.large()) {
    // A failed write shows its screen over the row as it stood after the question before.
    if (!printer && i > 1 && run.writing_shown != i - 1) show_writing(ctx, run, i - 1);
    out.flush();
  }
  run.line_count += test.choice_count + 1;

  // Drawn for every question on the printer, whose screens may come with any piece.
  if (printer || ctx.error_seen || i == test.question_count || c.present_due())
    show_writing(ctx, run, i);
  c.present_if_due();

  run.key_letters[static_cast<std::size_t>(i - 1)] =
      static_cast<char>(64 + right_position(test, test.choice_count));
  if (!run.form_keys.empty()) run.form_keys.back().digits.append(digits, choices);

  if (printer && run.line_count > kPageLines && i != test.question_count) {
    out.line(std::string(1, kFormFeed));
    write_page_header(ctx, run);
  }
}

// One version; false when its exam file could not be created, written or completed (the
// disk-or-drive screen has been shown and the partial file is gone once files are closed).
bool write_version(Context& ctx, OutputRun& run) {
  Console& c = ctx.console;
  LoadedTest& test = ctx.loaded_test;
  const int choice = ctx.test_mode.test_choice;
  const bool to_disk = choice == 3;
  c.clear_screen();
  ctx.error_seen = false;
  run.page_number = 1;
  c.move_cursor(8, 12);
  if (to_disk) {
    c.put_line("Opening your file on drive " + std::string(1, run.exam_drive));
    // Armed until the file is complete: a failed write is a disk failure too.
    arm_error_screen(ctx, ErrorScreen::kDiskOrDrive);
    c.open_file(
        exam_file_name(run.exam_drive, current_test_name(ctx.test_mode), run.version_letter), 'O',
        1);
    if (ctx.error_seen) return false;
  }
  if (choice == 4) {
    run.form_title = test.title;
    run.original_form_title = test.original_title;
    for (int k = 1; k <= test.question_count; ++k) test.question_order[k - 1] = k;
  } else {
    run.form_title = test.title + " Form " + run.version_letter;
    run.original_form_title = test.original_title + " Form " + run.version_letter;
    shuffle_questions(ctx);
  }
  if (choice != 4) {
    // A form written again after a disk failure replaces its earlier attempt.
    std::erase_if(run.form_keys, [&](const FormKey& f) { return f.letter == run.version_letter; });
    run.form_keys.push_back({run.version_letter, test.question_order, {}});
    run.form_keys.back().digits.reserve(static_cast<std::size_t>(test.question_count) *
                                        static_cast<std::size_t>(test.choice_count));
  }
  run.key_letters.assign(static_cast<std::size_t>(test.question_count), '@');
  run.key_digits.assign(
      static_cast<std::size_t>(test.question_count) * static_cast<std::size_t>(test.choice_count),
      '0');
  run.writing_shown = 0;
  Output out(ctx, run.gathered);
  write_page_header(ctx, run);
  for (int i = 1; i <= test.question_count; ++i) {
    write_question(ctx, run, out, i);
    if (to_disk && ctx.error_seen) return false;
    if (!to_disk && c.printer_run_lost()) return true;  // the rest of the run was given up
  }
  out.flush();
  if (to_disk && ctx.error_seen) return false;
  if (choice == 4) return true;
  if (choice == 2) out.line(std::string(1, kFormFeed));
  if (run.answer_key_wanted) write_answer_key(ctx, run);
  c.close_file(1);
  if (to_disk) {
    if (ctx.error_seen) return false;
    disarm_error_screen(ctx);
  }
  return true;
}

// Ends a printed run (the job goes out, with the printer screen while the printer is down);
// false when anything of it was lost.
bool end_printed_run(Context& ctx) {
  ctx.console.printer_end_run();
  return !ctx.console.printer_run_lost();
}

// A path of this system as the screen shows it: in CP437, and its end when it is long.
std::string shown_path(const std::string& path) {
  constexpr std::size_t kMostShown = 150;
  std::string shown = path;
  shown.resize(utf8_to_cp437_in_place(shown.data(), shown.size()));
  if (shown.size() > kMostShown) shown = "..." + shown.substr(shown.size() - kMostShown + 3);
  return shown;
}

// The row under the closing message that names where the run went.
std::string where_it_went(Context& ctx, const OutputRun& run) {
  if (!to_printer(ctx)) {
    const auto folder = ctx.console.drives().folder(run.exam_drive);
    if (!folder) return {};
    std::error_code ec;
    const auto whole = std::filesystem::absolute(*folder, ec);
    return "The exam files are in " +
           shown_path((ec ? *folder : whole).lexically_normal().string());
  }
  const PrintedTo to = ctx.console.printer_printed_to();
  switch (to.kind) {
    case PrintedTo::Kind::kCups:
      return "Sent to the printer queue " + shown_path(to.where);
    case PrintedTo::Kind::kFile:
      return "Written to the file " + shown_path(to.where);
    case PrintedTo::Kind::kPdf:
      return "Written to the PDF file " + shown_path(to.where);
    default:
      return {};
  }
}

// A printed run's key goes beside its PDF, else to drive B: (the current folder unless it is
// mapped elsewhere); a disk run's beside its exam files.
ManifestPlace manifest_place(Context& ctx, const OutputRun& run) {
  ManifestPlace place;
  if (!to_printer(ctx)) {
    place.drive = run.exam_drive;
    return place;
  }
  const PrintedTo to = ctx.console.printer_printed_to();
  if (to.kind == PrintedTo::Kind::kPdf) {
    place.folder = std::filesystem::path(to.where).parent_path();
  } else {
    place.drive = 'B';
  }
  return place;
}

// The row that tells of the key, when there is something to tell: another name, or a failure.
std::string key_row(Context& ctx, const ManifestWritten& key) {
  if (key.written && !key.renamed) return {};
  const std::string first = key_manifest_base(current_test_name(ctx.test_mode));
  if (key.written) return "The key is " + key.name + " (" + first + " is not a key and stays).";
  return std::string(to_printer(ctx) ? "The forms were printed" : "The exam files were written") +
         "; the key " + key.name + " could not be: " + key.why;
}

// A run given up, or one in which anything was lost, is never reported as printed. Under the
// message stand where the run went and what became of its key.
void show_final_message(Context& ctx, bool all_printed, const std::vector<std::string>& rows = {}) {
  Console& c = ctx.console;
  c.clear_screen();
  c.move_cursor(1, 1);
  c.put_line(all_printed ? "Your exam(s) has been printed."
                         : "Printing stopped: your exam(s) were not all printed.");
  for (const std::string& row : rows) {
    if (!row.empty()) c.put_line(row);
  }
  wait_for_enter(ctx);
}

}  // namespace

void OutputRun::find_shown_lines(const LoadedTest& test) {
  shown_.clear();
  shown_first_.assign(1, 0);
  std::vector<std::string_view> lines;
  for (int q = 1; q <= test.question_count; ++q) {
    shown_text_views(test, q, lines);
    shown_.insert(shown_.end(), lines.begin(), lines.end());
    shown_first_.push_back(shown_.size());
  }
}

std::string exam_file_name(char drive, std::string_view test, char version_letter) {
  return std::string(1, drive) + ":" + exam_file_base(test, version_letter);
}

void write_page_header(Context& ctx, OutputRun& run) {
  Output out(ctx, run.gathered);
  if (out.printer() && ctx.page_stop && !ctx.console.printer_run_lost()) {
    ctx.console.printer_flush();  // the pages so far are on paper before the next sheet
    // A run given up at the printer screen that flush showed has no next sheet to wait for.
    if (!ctx.console.printer_run_lost()) wait_for_enter(ctx);
  }
  out.end_line();
  out.text(run.form_title, run.original_form_title);
  // A title that reaches column 56 puts "Page ##" on a line of its own.
  if (run.form_title.size() >= kPageColumn - 1) out.end_line();
  out.tab(static_cast<int>(kPageColumn));
  out.line(format_picture("Page ##", {static_cast<double>(run.page_number)}));
  out.end_line();
  out.end_line();
  out.flush();
  ++run.page_number;
  run.line_count = 4;
}

void write_answer_key(Context& ctx, OutputRun& run) {
  Console& c = ctx.console;
  const LoadedTest& test = ctx.loaded_test;
  c.move_cursor(15, 5);
  c.put_line("Printing your Answer Key for " + run.form_title);
  Output out(ctx, run.gathered);
  if (!out.printer()) {
    out.end_line();
    out.end_line();
  }
  out.line(run.form_title, run.original_form_title);
  out.end_line();
  const auto choices = static_cast<std::size_t>(test.choice_count);
  for (int i = 1; i <= test.question_count; ++i) {
    // The position as whole_number_text gives it, its right letter and its order digits.
    char head[64] = {' '};  // as long as the longest piece copied without a call
    char* end = std::to_chars(head + 1, head + sizeof head - 3, i).ptr;
    *end++ = ' ';
    *end++ = run.key_letters[static_cast<std::size_t>(i - 1)];
    *end++ = ' ';
    out.text(std::string_view(head, static_cast<std::size_t>(end - head)));
    out.line(std::string_view(run.key_digits)
                 .substr(static_cast<std::size_t>(i - 1) * choices, choices));
    if (out.large()) out.flush();
  }
  if (out.printer()) out.line(std::string(1, kFormFeed));
  out.flush();
}

void run_test_output(Context& ctx) {
  Console& c = ctx.console;
  const int choice = ctx.test_mode.test_choice;
  OutputRun run;
  const auto leave = [&] {
    c.close_all_files();
    disarm_error_screen(ctx);
  };

  if (choice != 4 && !ask_version_count(ctx, run)) return leave();
  run.find_shown_lines(ctx.loaded_test);
  c.clear_screen();
  set_normal_colors(ctx);
  c.tone(4000, 6);
  c.tone(8000, 7);
  c.tone(12000, 8);
  if (choice != 4) {
    c.move_cursor(5, 15);
    c.put_text("Do you wish the answer key (Y/N) [N] ");
    get_key(ctx);
    run.answer_key_wanted = ctx.key_text == "Y";
    if (ctx.exit_requested) return leave();
  }
  if (!ask_output_device(ctx, run)) return leave();

  int v = 1;
  while (v <= run.version_count) {
    run.version_letter = static_cast<char>('A' + v - 1);
    if (!write_version(ctx, run)) {
      // The drive is asked again for the same version; earlier versions stay as written.
      c.close_all_files();
      if (!ask_output_device(ctx, run)) return leave();
      continue;
    }
    if (choice == 4) {
      if (!end_printed_run(ctx)) show_final_message(ctx, false);
      return leave();
    }
    ++v;
    if (choice == 2 && c.printer_run_lost()) break;
    if (choice == 2 && v <= run.version_count && ctx.page_stop) {
      c.printer_flush();
      if (c.printer_run_lost()) break;
      c.move_cursor(21, 5);
      c.put_text("Check your Printer alignment.");
      wait_for_enter(ctx);
    }
  }
  const bool all_printed = choice == 3 || end_printed_run(ctx);
  std::vector<std::string> rows;
  if (all_printed) {
    rows.push_back(where_it_went(ctx, run));
    // The key manifest goes with the forms; the forms stay complete when it fails.
    const ManifestWritten key = write_key_manifest(ctx, manifest_place(ctx, run), run.form_keys);
    rows.push_back(key_row(ctx, key));
  }
  show_final_message(ctx, all_printed, rows);
  leave();
}

}  // namespace zf
