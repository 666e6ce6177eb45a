#pragma once
// The results log of --results: one CSV row for each quiz that reaches its score screen and
// each on-screen test answered to the end, so a teacher can collect how a class did.
#include <string>
#include <vector>

#include "frame/context.hpp"

namespace zf {

inline constexpr const char* kResultsHeader =
    "time,user,mode,subject,questions,correct,score,missed\r\n";

// The row of the running quiz with its judged questions; missed names each explorer of the
// error list, repeats kept.
void log_quiz_result(Context& ctx, int judged_questions);
// The row of the loaded test; missed holds the file's numbers of the questions answered
// wrongly.
void log_test_result(Context& ctx, int correct, const std::vector<int>& missed);

}  // namespace zf
