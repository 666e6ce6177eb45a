#pragma once
#include "frame/context.hpp"

namespace zf {

// The score lines and the offer to review every wrongly answered explorer.
void show_score_and_review(Context& ctx);
// The framed summary of the quiz's current record, on rows 13 to 22.
void show_explorer_summary(Context& ctx);

}  // namespace zf
