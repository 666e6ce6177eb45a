/*
 * Turns the byte stream of one printed run into PDF pages, drawn through a table of cairo calls
 * and streamed to a sink. Each byte either moves the print position or joins a pending run of
 * text, which is drawn in one go once the position jumps or the input ends. Pages are turned late,
 * when a visible character needs a place, so blank input makes no page. A failure in the sink or
 * in the drawing sets one shared flag that stops the loop and makes the result -1.
 */
#include "printing/pdf_pages.hpp"

#include <string>

#include "text/cp437.hpp"

namespace zf {

namespace {

constexpr int kColumns = 80;
constexpr int kLinesPerPage = 66;
constexpr int kTabWidth = 8;
// A point is 1/72 inch, so the 15 mm side margin comes to about 42.52 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr double kSideMargin = 15 * kPointsPerMm;
constexpr double kTopMargin = 12 * kPointsPerMm;  // and the bottom margin

class PdfPages {
 public:
  PdfPages(const CairoCalls& cairo, double width, double height, const PdfSink& sink)
      : cairo_(cairo), sink_(sink), page_width_(width), page_height_(height) {}
  // The surface holds this object's address for write_out, and a copy would destroy the cairo
  // handles a second time.
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;
  ~PdfPages() {
    if (cr_) cairo_.cairo_destroy(cr_);
    if (surface_) cairo_.cairo_surface_destroy(surface_);
  }

  // Works once per object, since position and page count are not reset. Input of nothing but
  // spaces and line feeds returns 0 pages, which is not a failure.
  int render(std::string_view bytes) {
    surface_ = cairo_.cairo_pdf_surface_create_for_stream(&PdfPages::write_out, this, page_width_,
                                                          page_height_);
    cairo_.cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "ZANDERFELL");
    cr_ = cairo_.cairo_create(surface_);
    // cairo reports errors through an object's status, and a context made on a failed surface
    // carries that error, so one check covers both calls.
    if (cairo_.cairo_status(cr_) != CAIRO_STATUS_SUCCESS) return -1;
    set_up_font();
    for (const char c : bytes) {
      put_byte(static_cast<unsigned char>(c));
      if (failed_) return -1;
    }
    flush_run();
    if (page_open_) eject_page();
    if (cairo_.cairo_status(cr_) != CAIRO_STATUS_SUCCESS) failed_ = true;
    cairo_.cairo_destroy(cr_);
    cr_ = nullptr;
    // Finishing writes out the rest of the PDF and can still call the sink, so the surface status
    // is read only afterwards.
    cairo_.cairo_surface_finish(surface_);
    if (cairo_.cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) failed_ = true;
    return failed_ ? -1 : pages_;
  }

 private:
  static cairo_status_t write_out(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<PdfPages*>(closure);
    if (self->sink_(data, length)) return CAIRO_STATUS_SUCCESS;
    self->failed_ = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }

  // A line feed keeps the column: "ab", line feed, "cd" puts "cd" at column 3. A carriage return
  // keeps the line, so later text can print over earlier text.
  void put_byte(unsigned char byte) {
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
        // Goes to the next stop: columns 1 to 8 lead to 9, column 9 to 17. From 73 to 80 it gives
        // 81, which wraps at the next character.
        column_ = (column_ - 1) / kTabWidth * kTabWidth + kTabWidth + 1;
        break;
      default:
        // Other control characters and the blank 255 take no room on the paper.
        if (byte < 32 || byte == 127 || byte == 255) break;
        put_char(byte);
        break;
    }
  }

  // 80 columns fill the width between the side margins; 66 lines the height between the top and
  // bottom margins.
  void set_up_font() {
    cairo_font_options_t* options = cairo_.cairo_font_options_create();
    // Hinted metrics are rounded to whole units, which would spoil the advance measured at size 1
    // below.
    cairo_.cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_.cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_.cairo_set_font_options(cr_, options);
    cairo_.cairo_font_options_destroy(options);
    cairo_.cairo_select_font_face(cr_, "DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                                  CAIRO_FONT_WEIGHT_NORMAL);
    cairo_.cairo_set_font_size(cr_, 1.0);
    cairo_text_extents_t one;
    cairo_.cairo_text_extents(cr_, "0", &one);
    // On A4 a cell is about 6.38 points wide and a line about 11.73 high.
    cell_width_ = (page_width_ - 2 * kSideMargin) / kColumns;
    line_pitch_ = (page_height_ - 2 * kTopMargin) / kLinesPerPage;
    cairo_.cairo_set_font_size(cr_, one.x_advance > 0 ? cell_width_ / one.x_advance : line_pitch_);
    cairo_font_extents_t font;
    cairo_.cairo_font_extents(cr_, &font);
    // The glyphs' full height is centred on the line, so box lines meet their neighbours.
    baseline_offset_ = (line_pitch_ - font.ascent - font.descent) / 2 + font.ascent;
    cairo_.cairo_set_source_rgb(cr_, 0, 0, 0);
  }

  void put_char(unsigned char byte) {
    // Wrapping waits for the 81st character, so a full line followed by a carriage return and line
    // feed leaves no blank line.
    if (column_ > kColumns) {  // what runs past the right margin goes on the next line
      flush_run();
      column_ = 1;
      ++line_;
    }
    // Leading spaces only move the column, so they neither start a run nor open a page.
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
    cairo_.cairo_show_page(cr_);
    page_open_ = false;
    ++pages_;
  }

  // Draws the pending run with every character in its own column cell.
  void flush_run() {
    const auto end = run_.find_last_not_of(' ');
    if (end == std::string::npos) {
      run_.clear();
      return;
    }
    // Trailing spaces are not drawn, but column_ has already counted them, so later text keeps its
    // place.
    run_.resize(end + 1);
    cairo_glyph_t* glyphs = nullptr;
    int glyph_count = 0;
    cairo_text_cluster_t* clusters = nullptr;
    int cluster_count = 0;
    cairo_text_cluster_flags_t flags{};
    const double x = kSideMargin + (run_column_ - 1) * cell_width_;
    const double y = kTopMargin + (run_line_ - 1) * line_pitch_ + baseline_offset_;
    const cairo_status_t status = cairo_.cairo_scaled_font_text_to_glyphs(
        cairo_.cairo_get_scaled_font(cr_), x, y, run_.data(), static_cast<int>(run_.size()),
        &glyphs, &glyph_count, &clusters, &cluster_count, &flags);
    if (status == CAIRO_STATUS_SUCCESS) {
      std::size_t byte = 0;
      int glyph = 0;
      int cell = 0;
      // Replaces the font's own advances with the grid, counting one cell per UTF-8 character. On
      // A4, the third character of a run from column 5 sits at x = 42.52 + 6 * 6.378, about 80.79.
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
      cairo_.cairo_show_text_glyphs(cr_, run_.data(), static_cast<int>(run_.size()), glyphs,
                                    glyph_count, clusters, cluster_count, flags);
    } else {
      failed_ = true;
    }
    cairo_.cairo_glyph_free(glyphs);
    cairo_.cairo_text_cluster_free(clusters);
    run_.clear();
  }

  const CairoCalls& cairo_;
  const PdfSink& sink_;
  double page_width_;
  double page_height_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  double cell_width_ = 0;
  double line_pitch_ = 0;
  double baseline_offset_ = 0;
  // Counts from 1 and may pass 66 until the next visible character turns the pages.
  int line_ = 1;
  int column_ = 1;
  bool page_open_ = false;
  int pages_ = 0;
  bool failed_ = false;
  std::string run_;  // UTF-8 of the characters not yet drawn, from run_column_ on run_line_
  int run_column_ = 1;
  int run_line_ = 1;
};

}  // namespace

// The sink may already have received bytes when this returns -1 or 0, so the caller has to discard
// them.
int render_pdf(const CairoCalls& cairo, std::string_view bytes, double width, double height,
               const PdfSink& sink) {
  PdfPages pages(cairo, width, height, sink);
  return pages.render(bytes);
}

}  // namespace zf
