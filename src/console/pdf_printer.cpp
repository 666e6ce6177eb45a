/*
 * Lays printer bytes out on a grid of 80 columns by 66 lines and draws them with cairo into a PDF.
 * begin_run opens a temporary file and a cairo surface whose output comes back through write_out.
 * write moves line_ and column_ and gathers characters in run_, which flush_run draws. end_run
 * ejects the last sheet and renames the temporary into place, so the target changes only when the
 * whole run succeeded. An error sets failed_, which stays set until the next begin_run. The paper
 * size is chosen separately, from the environment, the locale or a file.
 */
#include "console/pdf_printer.hpp"

#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "console/cairo_calls.hpp"
#include "console/cp437.hpp"
#include "console/errors.hpp"

namespace zf {

namespace {

// Folds ASCII letters only, so the result does not depend on the locale. Text of nothing but
// blanks gives the empty text.
std::string lower_trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  text = text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Only the exact millimetres of Letter and A4 count. Other sizes and unknown locales give nothing,
// which lets paper_size_from ask its next source.
std::optional<PaperSize> paper_of_locale(std::string_view name) {
#ifdef __GLIBC__
  // These locales stand for no country, so their paper must not win over the paper size file.
  if (name.empty() || name == "C" || name == "POSIX" || name.starts_with("C.")) return std::nullopt;
  const locale_t loc = ::newlocale(LC_PAPER_MASK, std::string(name).c_str(), locale_t{});
  if (loc == locale_t{}) return std::nullopt;
  // glibc hands these numbers out as the bits of the returned pointer.
  auto number = [loc](nl_item item) {
    const char* bits = ::nl_langinfo_l(item, loc);
    unsigned int word = 0;
    // The number is in the pointer variable itself. Following the pointer would read from an
    // address such as 210.
    std::memcpy(&word, &bits, sizeof word);
    return word;
  };
  const unsigned int width = number(_NL_PAPER_WIDTH);
  const unsigned int height = number(_NL_PAPER_HEIGHT);
  ::freelocale(loc);
  if (width == 216 && height == 279) return PaperSize::kLetter;
  if (width == 210 && height == 297) return PaperSize::kA4;
#else
  (void)name;
#endif
  return std::nullopt;
}

// The first line with an entry decides, even when its name is unknown: "Letter # office" gives
// Letter, while "legal" gives nothing and later lines are not read. A file that cannot be opened
// also gives nothing.
std::optional<PaperSize> paper_of_file(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const std::string entry = lower_trimmed(line.substr(0, line.find('#')));
    if (!entry.empty()) return paper_size_named(entry);
  }
  return std::nullopt;
}

constexpr int kColumns = 80;
constexpr int kLinesPerPage = 66;
constexpr int kTabWidth = 8;
// An inch is 72 points or 25.4 mm, so the 15 mm side margin is about 42.5 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kSideMargin = 15 * kPointsPerMm;
constexpr double kTopMargin = 12 * kPointsPerMm;  // and the bottom margin

class PdfPrinter final : public PrinterBackend {
 public:
  PdfPrinter(std::string path, PaperSize paper) : path_(std::move(path)) {
    if (paper == PaperSize::kLetter) {
      // 8.5 by 11 inches at 72 points an inch.
      page_width_ = 612;
      page_height_ = 792;
    }
  }
  // Cairo keeps this object's address for write_out, and the object owns a descriptor and cairo
  // handles, so it must not be copied.
  PdfPrinter(const PdfPrinter&) = delete;
  PdfPrinter& operator=(const PdfPrinter&) = delete;
  ~PdfPrinter() override { discard(); }

  int begin_run() override {
    // Clears what is left of a run that never reached end_run.
    discard();
    if (!cairo_) cairo_ = load_cairo_calls();
    if (!cairo_) return kErrDeviceTimeout;  // no libcairo: no PDF printer to reach
    const std::filesystem::path target(path_);
    // The temporary must share the target's folder, because rename cannot cross file systems. A
    // bare file name has no parent path, hence ".".
    const std::filesystem::path folder =
        target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // "out/list.pdf" gives "out/.list.pdf.XXXXXX". mkstemp writes over the X's, so it needs a
    // writable buffer ending in a zero.
    std::string temp = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) return kErrDeviceTimeout;
    ::fchmod(fd_, 0644);
    temp_path_ = name.data();

    surface_ = cairo_->cairo_pdf_surface_create_for_stream(&PdfPrinter::write_out, this,
                                                           page_width_, page_height_);
    cairo_->cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "ZANDERFELL");
    cr_ = cairo_->cairo_create(surface_);
    // A context made on a failed surface takes over its error, so this one test covers both.
    if (cairo_->cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
      discard();
      return kErrDeviceTimeout;
    }
    set_up_font();
    line_ = 1;
    column_ = 1;
    page_open_ = false;
    pages_ = 0;
    failed_ = false;
    return 0;
  }

  // CR and LF act separately: after "ab", a lone LF leaves the next character in column 3 of the
  // new line. Each movement draws the pending run first, because a run holds neighbouring cells of
  // one line.
  int write(std::string_view bytes) override {
    if (!cr_ || failed_) return kErrDeviceIo;
    for (const char c : bytes) {
      const auto byte = static_cast<unsigned char>(c);
      switch (byte) {
        case '\r':
          flush_run();
          column_ = 1;
          break;
        case '\n':
          flush_run();
          ++line_;
          break;
        case '\f':
          flush_run();
          form_feed();
          break;
        case '\t':
          flush_run();
          // Tab stops are columns 9, 17, 25 and so on: column 3 goes to 9, and column 9 goes to
          // 17.
          column_ = (column_ - 1) / kTabWidth * kTabWidth + kTabWidth + 1;
          break;
        default:
          // Other control characters and the blank 255 take no room on the paper.
          if (byte < 32 || byte == 127 || byte == 255) break;
          put_char(byte);
          break;
      }
    }
    flush_run();
    return check();
  }

  int end_run() override {
    if (!cr_) return 0;
    if (!failed_) {
      flush_run();
      if (page_open_) eject_page();
      check();
    }
    // A run that made no sheet is no error, but it leaves the target as it was.
    if (failed_ || pages_ == 0) {
      // Copied first, since discard can still reach write_out, which may set failed_.
      const bool failed = failed_;
      discard();
      return failed ? kErrDeviceIo : 0;
    }
    cairo_->cairo_destroy(cr_);
    cr_ = nullptr;
    // Finishing sends the last of the PDF through write_out, so fd_ must still be open and the
    // status is read only afterwards.
    cairo_->cairo_surface_finish(surface_);
    const bool drawn = cairo_->cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS && !failed_;
    cairo_->cairo_surface_destroy(surface_);
    surface_ = nullptr;
    // The data reaches the disk before the rename, so a crash cannot leave the real name on an
    // incomplete file.
    const bool synced = drawn && ::fsync(fd_) == 0;
    const bool closed = ::close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed || std::rename(temp_path_.c_str(), path_.c_str()) != 0) {
      discard();
      return kErrDeviceIo;
    }
    temp_path_.clear();
    return 0;
  }

 private:
  // A write may take only part of the data, so the loop goes on with the rest, and an interrupted
  // write is tried again.
  static cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfPrinter*>(closure);
    while (length > 0) {
      const ssize_t n = ::write(self->fd_, data, length);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        self->failed_ = true;
        return CAIRO_STATUS_WRITE_ERROR;
      }
      data += n;
      length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
  }

  // 80 columns fill the width between the side margins; 66 lines the height between the top and
  // bottom margins.
  void set_up_font() {
    cairo_font_options_t* options = cairo_->cairo_font_options_create();
    // Hinting would round the widths, and the advance measured at size 1 could no longer be scaled
    // up.
    cairo_->cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_->cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_->cairo_set_font_options(cr_, options);
    cairo_->cairo_font_options_destroy(options);
    cairo_->cairo_select_font_face(cr_, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                                   CAIRO_FONT_WEIGHT_NORMAL);
    // At size 1 the advance is a fraction of the font size. On A4 a cell is about 6.38 points
    // wide, so an advance of 0.602 gives a font size of about 10.6.
    cairo_->cairo_set_font_size(cr_, 1.0);
    cairo_text_extents_t one;
    cairo_->cairo_text_extents(cr_, "0", &one);
    cell_width_ = (page_width_ - 2 * kSideMargin) / kColumns;
    line_pitch_ = (page_height_ - 2 * kTopMargin) / kLinesPerPage;
    cairo_->cairo_set_font_size(cr_, one.x_advance > 0 ? cell_width_ / one.x_advance : line_pitch_);
    cairo_font_extents_t font;
    cairo_->cairo_font_extents(cr_, &font);
    // The glyphs' full height is centred on the line, so box lines meet their neighbours.
    baseline_offset_ = (line_pitch_ - font.ascent - font.descent) / 2 + font.ascent;
    cairo_->cairo_set_source_rgb(cr_, 0, 0, 0);
  }

  // Blanks before a run only move the column, so blanks alone never open a page. "  ab c" starts
  // its run at column 3 and keeps the inner blank.
  void put_char(unsigned char byte) {
    if (column_ > kColumns) {  // what runs past the right margin goes on the next line
      flush_run();
      column_ = 1;
      ++line_;
    }
    if (run_.empty()) {
      if (byte == ' ') {
        ++column_;
        return;
      }
      start_page_at_line();
      run_column_ = column_;
      run_line_ = line_;
    }
    append_utf8(run_, cp437_to_unicode(byte));
    ++column_;
  }

  // A line below the page's last line belongs to the next page.
  void start_page_at_line() {
    while (line_ > kLinesPerPage) {
      page_open_ = true;  // lines fed past a whole page still give its sheet
      eject_page();
      line_ -= kLinesPerPage;
    }
    page_open_ = true;
  }

  void form_feed() {
    page_open_ = true;  // a form feed on an untouched page still gives a blank sheet
    eject_page();
    line_ = 1;
    column_ = 1;
  }

  void eject_page() {
    cairo_->cairo_show_page(cr_);
    page_open_ = false;
    ++pages_;
  }

  // Draws the pending run with every character in its own column cell.
  void flush_run() {
    // Trailing blanks are dropped. The byte search cannot split a character, since UTF-8 never
    // uses the blank's byte inside a longer one.
    const auto end = run_.find_last_not_of(' ');
    if (end == std::string::npos) {
      run_.clear();
      return;
    }
    run_.resize(end + 1);
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags{};
    const double x = kSideMargin + (run_column_ - 1) * cell_width_;
    const double y = kTopMargin + (run_line_ - 1) * line_pitch_ + baseline_offset_;
    const cairo_status_t status = cairo_->cairo_scaled_font_text_to_glyphs(
        cairo_->cairo_get_scaled_font(cr_), x, y, run_.data(), static_cast<int>(run_.size()),
        &glyphs, &glyph_count, &clusters, &cluster_count, &flags);
    if (status == CAIRO_STATUS_SUCCESS) {
      std::size_t byte = 0;
      int glyph = 0;
      int cell = 0;
      // Cairo's own spacing is replaced by the grid. The cell advances by characters, not by bytes
      // or glyphs: a box line takes three bytes of UTF-8 but one cell.
      for (int k = 0; k < cluster_count; ++k) {
        for (int g = 0; g < clusters[k].num_glyphs && glyph < glyph_count; ++g, ++glyph) {
          glyphs[glyph].x = x + cell * cell_width_;
          glyphs[glyph].y = y;
        }
        const std::size_t cluster_end = byte + static_cast<std::size_t>(clusters[k].num_bytes);
        while (byte < cluster_end) {
          next_utf8(run_, byte);
          ++cell;
        }
      }
      // Passing the text and clusters along with the glyphs keeps the PDF's text searchable.
      cairo_->cairo_show_text_glyphs(cr_, run_.data(), static_cast<int>(run_.size()), glyphs,
                                     glyph_count, clusters, cluster_count, flags);
    } else {
      failed_ = true;
    }
    cairo_->cairo_glyph_free(glyphs);
    cairo_->cairo_text_cluster_free(clusters);
    run_.clear();
  }

  // Cairo's drawing calls return nothing and the context keeps its first error, so asking once
  // after a batch is enough.
  int check() {
    if (cr_ && cairo_->cairo_status(cr_) != CAIRO_STATUS_SUCCESS) failed_ = true;
    return failed_ ? kErrDeviceIo : 0;
  }

  // Drops the run in progress: the temporary goes, the file under the name stays as it was.
  void discard() {
    // The cairo objects go before the descriptor, because destroying the surface can still write
    // through it. Each step tests its own member, so a half-started run can be dropped too.
    if (cr_) cairo_->cairo_destroy(cr_);
    cr_ = nullptr;
    if (surface_) cairo_->cairo_surface_destroy(surface_);
    surface_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
    run_.clear();
  }

  std::optional<CairoCalls> cairo_;  // loaded by the first run
  std::string path_;
  double page_width_ = 595.2756;  // A4 in points
  double page_height_ = 841.8898;
  // Not empty only while there is a temporary that discard must remove.
  std::string temp_path_;
  int fd_ = -1;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double cell_width_ = 0;
  double line_pitch_ = 0;
  double baseline_offset_ = 0;
  int line_ = 1;
  int column_ = 1;
  // True when the current sheet still has to be ejected.
  bool page_open_ = false;
  int pages_ = 0;
  bool failed_ = false;
  std::string run_;  // UTF-8 of the characters not yet drawn, from run_column_ on run_line_
  int run_column_ = 1;
  int run_line_ = 1;
};

}  // namespace

std::optional<PaperSize> paper_size_named(std::string_view name) {
  const std::string n = lower_trimmed(name);
  if (n == "a4") return PaperSize::kA4;
  if (n == "letter") return PaperSize::kLetter;
  return std::nullopt;
}

// An unknown name counts as no answer, so a PAPERSIZE of "legal" falls through to the locale.
PaperSize paper_size_from(std::string_view papersize_env, std::string_view paper_locale,
                          const std::string& papersize_file) {
  if (const auto p = paper_size_named(papersize_env)) return *p;
  if (const auto p = paper_of_locale(paper_locale)) return *p;
  if (const auto p = paper_of_file(papersize_file)) return *p;
  return PaperSize::kA4;
}

PaperSize default_paper_size() {
  auto env = [](const char* name) -> std::string_view {
    const char* value = std::getenv(name);
    return value ? value : "";
  };
  // The C library's own order of precedence, with an empty variable treated as unset.
  std::string_view locale = env("LC_ALL");
  if (locale.empty()) locale = env("LC_PAPER");
  if (locale.empty()) locale = env("LANG");
  return paper_size_from(env("PAPERSIZE"), locale, "/etc/papersize");
}

std::unique_ptr<PrinterBackend> make_pdf_printer(const std::string& path, PaperSize paper) {
  return std::make_unique<PdfPrinter>(path, paper);
}

}  // namespace zf
