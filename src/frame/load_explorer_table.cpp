/*
 * Makes the context's table copy its texts early; repeat calls do nothing.
 */
#include "frame/load_explorer_table.hpp"

namespace zf {

void load_explorer_table(Context& ctx) { ctx.table.fill(); }

}  // namespace zf
