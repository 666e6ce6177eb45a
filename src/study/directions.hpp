#pragma once
#include "frame/context.hpp"

namespace zf {

// The directions screen, ending with the explorer group choice.
void show_directions(Context& ctx);

}  // namespace zf
