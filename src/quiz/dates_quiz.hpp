#pragma once
#include "frame/context.hpp"

namespace zf {

void show_dates_intro(Context& ctx);
void build_dates_question(Context& ctx);

}  // namespace zf
