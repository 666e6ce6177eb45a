#pragma once
#include "frame/context.hpp"

namespace zf {

// Builds the question of one category on the screen and sets the expected answer.
using QuestionBuilder = void (*)(Context&);

// The builders of the three categories, by mode number: 1 names, 2 dates, 3 events. The
// engine is handed them, so it knows no mode of its own (pot luck switches among them).
struct QuestionBuilders {
  QuestionBuilder names;
  QuestionBuilder dates;
  QuestionBuilder events;
};

// Runs one quiz of typed-answer questions until "/", "@" or the 51st judged question.
void run_quiz(Context& ctx, const QuestionBuilders& builders);

}  // namespace zf
