#pragma once
#include "frame/context.hpp"

namespace zf {

// The score lines and the offer to review every wrongly answered explorer. This form is for a
// quiz whose question on screen was left unjudged ("@", or "/" at question 51).
void show_score_and_review(Context& ctx);
// The same with the number of judged questions given (51 when the quiz ended by itself).
void show_score_and_review(Context& ctx, int judged_questions);
// The framed summary of the quiz's current record, on rows 13 to 22.
void show_explorer_summary(Context& ctx);

}  // namespace zf
