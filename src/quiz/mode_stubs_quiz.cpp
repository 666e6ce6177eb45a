/*
 * Empty bodies for quiz, introduction, question and score functions: they return at once and leave
 * the context as it was.
 */
#include "quiz/dates_quiz.hpp"
#include "quiz/name_quiz.hpp"
#include "quiz/question_engine.hpp"
#include "quiz/score_review.hpp"

namespace zf {
void run_quiz(Context&) {}
void show_name_intro(Context&) {}
void build_name_question(Context&) {}
void show_dates_intro(Context&) {}
void build_dates_question(Context&) {}
void show_score_and_review(Context&) {}
void show_explorer_summary(Context&) {}
}  // namespace zf
