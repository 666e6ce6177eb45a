#pragma once
// Reading a key manifest back for grading: every row checked against the others, and against
// the exam files that stand beside it, so sheets are never graded with a key of another set.
// The manifest is read a row at a time, so a manifest of any size the forms write is read.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zf {

class CsvStream;

// The key of one form: for each position (from 1) its question number and order digits, and
// what grading needs of them worked out once.
struct ReadFormKey {
  char letter = 'A';
  std::vector<int> questions;
  std::string orders;  // choice-count digits a position, one position after another
  std::string exam;    // the exam file the manifest names for the form; empty when none
  std::vector<std::uint8_t> right;    // [i]: the right letter's index (from 0) at position i
  std::vector<std::uint8_t> choices;  // [i * choice count + letter]: the file's choice number
  std::vector<std::uint32_t> question_index;  // [i]: questions[i] - 1

  std::string_view order(std::size_t i, int choice_count) const {
    const auto n = static_cast<std::size_t>(choice_count);
    return std::string_view(orders).substr(i * n, n);
  }
};

struct ReadKey {
  int question_count = 0;
  int choice_count = 0;
  std::vector<ReadFormKey> forms;         // in letter order
  std::array<std::int8_t, 26> form_at{};  // [letter - 'A']: index in forms, -1 for none
  std::vector<std::string> texts;         // [q - 1]: the first text line of question q, in UTF-8

  // The form of a letter A to Z, or nullptr.
  const ReadFormKey* form(char letter) const {
    if (letter < 'A' || letter > 'Z') return nullptr;
    const int at = form_at[static_cast<std::size_t>(letter - 'A')];
    return at < 0 ? nullptr : &forms[static_cast<std::size_t>(at)];
  }
};

// The position (from 0) of the file's first choice in order digits, or -1.
int right_index(std::string_view order);
// The file's choice number behind an order digit ("0" stands for choice 10).
int choice_of_digit(char digit);
// The text as UTF-8: kept when it is valid UTF-8, else read as CP437.
std::string utf8_text(std::string_view text);
// True when the text is valid UTF-8 that holds a character above 127.
bool is_utf8_beyond_ascii(std::string_view text);

// Parses the manifest into key; false with "NAME:LINE: why" (or "NAME: why") in error when it
// is not a whole, consistent key. A manifest in UTF-8 or in CP437 is read.
bool read_key_manifest(const std::string& name, CsvStream& rows, ReadKey& key, std::string& error);
bool read_key_manifest(const std::string& name, std::string_view text, ReadKey& key,
                       std::string& error);

// Checks the key against the exam files of its forms beside it: the files the manifest names,
// else GROUP_A.EXM ... for GROUP_KEY.CSV (in any case), else the files in the key's folder
// whose forms the key's questions fit. Each form's question lines, every choice line (the same
// choice must read the same on every form) and its key block, when the file has one, are
// compared. Forms whose exam file is not there are not checked. False with the mismatch in
// error.
bool check_exam_files(const std::string& key_path, const ReadKey& key, std::string& error);

}  // namespace zf
