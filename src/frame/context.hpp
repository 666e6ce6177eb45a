#pragma once
// The shared run state, passed by reference to every screen: the console, the fixed tables,
// the shared variables by their names, the quiz state and the loaded test.
#include <array>
#include <string>

#include "console/console.hpp"
#include "frame/explorer_table.hpp"
#include "frame/loaded.hpp"

namespace zf {

enum class ErrorScreen { kNone, kTestFile, kPrinter, kTestFormat, kDiskOrDrive, kData };

inline constexpr std::size_t kWarningWidth = 55;
inline constexpr int kTuneCount = 11;

// The record of the running quiz; its category is the shared mode_number.
struct QuizState {
  bool pot_luck = false;
  int question_number = 0;
  int correct_count = 0;
  double score = 0;
  std::string error_list;  // two digits per wrong answer, repeats kept
  int current_record = 1;
  int variant_number = 1;
  int phrasing_number = 1;
  std::string expected_answer;
  int shown_event = 0;
};

struct Context {
  explicit Context(Console& c) : console(c) {}

  Console& console;
  ExplorerTable table;
  std::array<std::string, kTuneCount> tunes;
  std::array<std::string, 3> answer_labels{"Choice: ", "Answer: ", "Response: "};

  bool monochrome = false;
  bool music_on = true;
  bool page_stop = false;
  int first_record = 0;
  int last_record = 0;
  int mode_number = 0;
  std::string key_text;
  bool exit_requested = false;
  bool options_changed = false;
  std::string warning_text = std::string(kWarningWidth, ' ');
  char rule_char = '_';
  int saved_row = 1;
  int saved_column = 1;
  bool yes_answer = false;
  bool error_seen = false;
  ErrorScreen armed_screen = ErrorScreen::kNone;
  std::string looked_for;  // the test file being opened, named on the test-file screen

  QuizState quiz;
  TestModeState test_mode;
  LoadedTest loaded_test;
};

}  // namespace zf
