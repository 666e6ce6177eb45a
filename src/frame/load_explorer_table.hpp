#pragma once
#include "frame/context.hpp"

namespace zf {

// Fills the praise words and then the 45 records now (the table fills itself when first read).
void load_explorer_table(Context& ctx);

}  // namespace zf
