#pragma once
#include "frame/context.hpp"

namespace zf {

// Fills the eleven tunes: 0 plays at start-up, 1 to 10 reward correct answers.
void load_tunes(Context& ctx);

}  // namespace zf
