#pragma once
// The one multiple-choice test in memory, and the choices of the test mode that led to it.
#include <string>
#include <vector>

namespace zf {

struct LoadedTest {
  std::string title;
  int question_count = 0;
  int choice_count = 0;
  // question_lines[q - 1][t - 1]: text line t of question q (after its opening backslash).
  std::vector<std::vector<std::string>> question_lines;
  // choices[q - 1][c - 1]: choice c of question q; choice 1 is the right answer.
  std::vector<std::vector<std::string>> choices;
  std::vector<int> question_order;  // [position - 1] -> question number
  std::vector<int> choice_order;    // [position - 1] -> choice number
  std::vector<std::string> key_lines;

  void clear() { *this = LoadedTest{}; }
};

// Shared state of the test mode.
struct TestModeState {
  int test_choice = 0;
  int test_group = 0;
  std::string drive_text;
};

}  // namespace zf
