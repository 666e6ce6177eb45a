#pragma once
#include "frame/context.hpp"

namespace zf {

// Runs one quiz of typed-answer questions until "/", "@" or the 51st judged question.
void run_quiz(Context& ctx);

}  // namespace zf
