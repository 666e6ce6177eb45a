#pragma once
// Strict UTF-8 for what a page or a log hands the server.
#include <cstddef>
#include <string_view>

namespace zf {

// The next code point of text at pos (moved past it): no overlong forms, surrogates or values
// past U+10FFFF; -1 for a broken sequence (pos then moves past its first byte at least).
long next_code_point(std::string_view text, std::size_t& pos);

}  // namespace zf
