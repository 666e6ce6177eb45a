#pragma once
// Reading a key manifest back for grading: every row checked against the others, and against
// the exam files that stand beside it, so sheets are never graded with a key of another set.
#include <map>
#include <string>
#include <vector>

namespace zf {

// The key of one form: for each position (from 1) its question number and order digits.
struct ReadFormKey {
  std::vector<int> questions;
  std::vector<std::string> orders;
};

struct ReadKey {
  int question_count = 0;
  int choice_count = 0;
  std::map<char, ReadFormKey> forms;
  std::vector<std::string> texts;  // [q - 1]: the first text line of question q
};

// The position (from 0) of the file's first choice in order digits, or -1.
int right_index(const std::string& order);
// The file's choice number behind an order digit ("0" stands for choice 10).
int choice_of_digit(char digit);

// Parses the manifest's text into key; false with "NAME:LINE: why" (or "NAME: why") in error
// when it is not a whole, consistent key.
bool read_key_manifest(const std::string& name, const std::string& text, ReadKey& key,
                       std::string& error);

// Checks the key against the exam files of its forms beside it (GROUP_A.EXM ... for
// GROUP_KEY.CSV): each form's question lines and its key block, when the file has one. Forms
// whose exam file is not there are not checked. False with the mismatch in error.
bool check_exam_files(const std::string& key_path, const ReadKey& key, std::string& error);

}  // namespace zf
