#pragma once
#include "frame/context.hpp"

namespace zf {

// Sets the pot-luck flag and draws the first category into mode_number.
void show_pot_luck_intro(Context& ctx);

}  // namespace zf
