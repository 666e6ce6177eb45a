#pragma once
#include "frame/context.hpp"

namespace zf {

// Fills the praise words and then the 45 records, each record's fields in order.
void load_explorer_table(Context& ctx);

}  // namespace zf
