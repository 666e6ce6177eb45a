#pragma once
#include "frame/context.hpp"

namespace zf {

void show_name_intro(Context& ctx);
void build_name_question(Context& ctx);

}  // namespace zf
