#pragma once
// zanderfell --grade KEY.CSV ANSWERS.CSV [OUT.CSV]: the paper forms of a disk run graded
// against their key manifest, with an item analysis of every question of the test file.
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/key_reading.hpp"

namespace zf {

// One answer sheet: the answer index (from 0) at each position, -1 for none.
struct Sheet {
  std::string student;
  char form = 'A';
  std::vector<int> answers;
  int correct = 0;
  int wrong = 0;
  int blank = 0;
};

// The figures of one question of the test file over all sheets.
struct ItemFigures {
  double right_share = 0;
  double discrimination = 0;      // share right in the top 27% minus in the bottom 27%
  std::vector<int> wrong_picked;  // [c - 2]: how often the file's choice c (2 and up) was picked
};

// The sheets of an answers file (header row: student, form, answers in any order) read
// against the key; rows that cannot be graded get "NAME:LINE: why" lines in problems and are
// left out; header columns of no use get such lines in notes. False with the reason in error
// when the file cannot be used at all.
bool read_sheets(const std::string& name, const std::string& text, const ReadKey& key,
                 std::vector<Sheet>& sheets, std::vector<std::string>& problems,
                 std::vector<std::string>& notes, std::string& error);

// How many sheets make the top (and the bottom) 27%: 27% of the count, rounded, at least one.
int group_size(int sheets);
// Figures for questions 1 to the question count; sheets ranked by correct count, ties in the
// order of the file.
std::vector<ItemFigures> item_analysis(const ReadKey& key, const std::vector<Sheet>& sheets);

// Returns 0, 1 when any row was left out, 2 when a file cannot be read or the key is refused.
int run_grade(const std::string& key_file, const std::string& answers_file,
              const std::string& out_file, std::ostream& out, std::ostream& err);

}  // namespace zf
