#pragma once
// The on-screen test, and the two shuffles that the printed and disk tests share.
#include <string>
#include <string_view>
#include <vector>

#include "frame/context.hpp"

namespace zf {

// Positions 1 to n of choice_order get a random arrangement of 1 to n.
void shuffle_choices(Context& ctx, int n);
// The randomizing notice, then a random arrangement of the questions in question_order.
void shuffle_questions(Context& ctx);
// Every question once in random order, answered by letter, judged and counted.
void run_screen_test(Context& ctx);

// The text of question q as it is shown and printed: its lines up to the one that holds the
// closing backslash, that one cut before it; all of them when no line closes the text.
std::vector<std::string> shown_text_lines(Context& ctx, int q);
// The same lines as views of the test's text, into lines (emptied first).
void shown_text_views(const LoadedTest& test, int q, std::vector<std::string_view>& lines);
// The same lines in the file's own UTF-8, for a test that keeps its originals.
std::vector<std::string> shown_original_text_lines(Context& ctx, int q);
// The position among 1 to n of choice_order that shows the file's choice 1 (0 if none).
int right_position(const LoadedTest& test, int n);
// The praise tune of a right answer from two draws in [0, 1): "O", the octave digit (the
// nearest whole number to 4 times the first draw plus 49, halves to even), "L", the length
// 16 times (1 + the whole part of 4 times the second draw), and the fixed notes.
std::string praise_tune(double octave_draw, double length_draw);
// The closing line of a test: "Result: 7 right, 3 wrong, 70%" (the share rounded).
std::string result_line(int right_count, int wrong_count);
// The last digit of a choice number, as the order digits hold it.
inline char order_digit(int choice) { return static_cast<char>('0' + choice % 10); }

}  // namespace zf
