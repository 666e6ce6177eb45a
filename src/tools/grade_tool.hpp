#pragma once
// zanderfell --grade KEY.CSV ANSWERS.CSV [OUT.CSV]: the paper forms of a disk run graded
// against their key manifest, with an item analysis of every question of the test file.
// The sheets are read, graded and written as the answers file streams: what is held is the
// key and a tally by score, not the sheets.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "tools/key_reading.hpp"

namespace zf {

class CsvStream;

// One graded sheet, valid while it is handed on.
struct GradedSheet {
  std::size_t line = 0;
  std::string_view student;  // without the blanks around it
  bool plain_student = false;  // the student holds no comma, quote, CR or LF
  char form = 'A';
  int correct = 0;
  int wrong = 0;
  int blank = 0;
};

// What the item analysis needs of the sheets, whatever their order: how many sheets have each
// score, and for each score how many of them got each question right; the wrong choices
// picked.
struct GradeTally {
  // Counted by the forms' positions while the room that takes is small (the figures are the
  // same either way; false counts by question throughout).
  bool by_position = true;
  int sheets = 0;
  std::vector<std::uint32_t> sheets_by_score;              // [correct count]
  std::vector<std::vector<std::uint32_t>> right_by_score;  // [correct count][q - 1], when seen
  std::vector<std::uint32_t> picked;  // [(q - 1) * choice count + c - 1]: choice c picked wrongly
};

// The figures of one question of the test file over all sheets.
struct ItemFigures {
  double right_share = 0;
  double discrimination = 0;      // share right in the top 27% minus in the bottom 27%
  std::vector<int> wrong_picked;  // [c - 2]: how often the file's choice c (2 and up) was picked
};

// Reads the sheets of an answers file (header row: student, form, answers in any order) and
// grades each against the key into tally, handing each graded sheet to graded. Header columns
// of no use, rows that cannot be graded (left out) and a student graded twice are told as
// "NAME:LINE: why" lines to message; left_out is set when a row was left out or a student came
// twice. False with the reason in error when the file cannot be used at all.
bool grade_sheets(const std::string& name, CsvStream& rows, const ReadKey& key, GradeTally& tally,
                  const std::function<void(const GradedSheet&)>& graded,
                  const std::function<void(const std::string&)>& message, bool& left_out,
                  std::string& error);

// How many sheets make the top (and the bottom) 27%: 27% of the count, rounded, at least one.
int group_size(int sheets);
// Figures for questions 1 to the question count. Sheets are ranked by correct count; the
// sheets tied at the score where a group ends share its places left: each counts in the group
// with the weight places left / sheets tied there, so no order of the rows changes a figure.
std::vector<ItemFigures> item_analysis(const ReadKey& key, const GradeTally& tally);

// Returns 0, 1 when any row was left out or a student came twice, 2 when a file cannot be read
// or written or the key is refused.
int run_grade(const std::string& key_file, const std::string& answers_file,
              const std::string& out_file, std::ostream& out, std::ostream& err);

}  // namespace zf
