/*
 * Gives these entry points empty bodies, so a call to one returns at once and leaves the context
 * unchanged.
 */
#include "study/data_review.hpp"
#include "study/directions.hpp"
#include "study/events_quiz.hpp"
#include "study/pot_luck.hpp"
#include "study/search.hpp"

namespace zf {
void show_events_intro(Context&) {}
void build_events_question(Context&) {}
void show_pot_luck_intro(Context&) {}
void run_data_review(Context&) {}
void run_search(Context&) {}
void show_directions(Context&) {}
}  // namespace zf
