#pragma once
#include "frame/context.hpp"

namespace zf {

// Ten nested frames, the title and the credit line; leaves the colours of the start-up lines.
void show_title_screen(Context& ctx);

}  // namespace zf
