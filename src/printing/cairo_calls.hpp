#pragma once
// The cairo calls the PDF printer makes, looked up in libcairo when a run first needs them.
#include <cairo-pdf.h>
#include <cairo.h>

#include <optional>

#include "system/shared_library.hpp"

#define ZF_CAIRO_CALLS(X)                \
  X(cairo_pdf_surface_create_for_stream) \
  X(cairo_pdf_surface_set_metadata)      \
  X(cairo_surface_finish)                \
  X(cairo_surface_status)                \
  X(cairo_surface_destroy)               \
  X(cairo_create)                        \
  X(cairo_status)                        \
  X(cairo_destroy)                       \
  X(cairo_font_options_create)           \
  X(cairo_font_options_set_hint_metrics) \
  X(cairo_font_options_set_hint_style)   \
  X(cairo_font_options_destroy)          \
  X(cairo_set_font_options)              \
  X(cairo_select_font_face)              \
  X(cairo_set_font_size)                 \
  X(cairo_text_extents)                  \
  X(cairo_font_extents)                  \
  X(cairo_set_source_rgb)                \
  X(cairo_get_scaled_font)               \
  X(cairo_scaled_font_text_to_glyphs)    \
  X(cairo_show_text_glyphs)              \
  X(cairo_glyph_free)                    \
  X(cairo_text_cluster_free)             \
  X(cairo_show_page)

namespace zf {

inline constexpr const char* kCairoLibrary = "libcairo.so.2";

struct CairoCalls {
  ZF_CAIRO_CALLS(ZF_CALL_POINTER)
  SharedLibrary library;
};

// Every call, from the named library; nullopt when it cannot be loaded or lacks one of them.
std::optional<CairoCalls> load_cairo_calls(const char* soname = kCairoLibrary);

}  // namespace zf
