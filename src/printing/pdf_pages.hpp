#pragma once
// Setting printer bytes on PDF pages: one page per printer page, a monospace font at 80
// columns and 66 lines a page, CP437 shown as its Unicode glyphs.
#include <functional>
#include <string_view>

#include "printing/cairo_calls.hpp"

namespace zf {

// Takes the PDF's bytes as they are made; false when they cannot be kept.
using PdfSink = std::function<bool(const unsigned char* data, unsigned int length)>;

// Sets the bytes of one printed run on pages of width x height points and hands the whole
// PDF to the sink. Returns the number of pages, or -1 when cairo or the sink failed.
int render_pdf(const CairoCalls& cairo, std::string_view bytes, double width, double height,
               const PdfSink& sink);

}  // namespace zf
