/*
 * Declares the introduction and the question builder of the accomplishments quiz.
 */
#pragma once
#include "frame/context.hpp"

namespace zf {

void show_events_intro(Context& ctx);
void build_events_question(Context& ctx);

}  // namespace zf
