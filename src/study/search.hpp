#pragma once
#include "frame/context.hpp"

namespace zf {

void run_search(Context& ctx);

}  // namespace zf
