#pragma once
// The explorer table and praise words as the program reads them, with the group ranges.
#include <array>
#include <string>

#include "frame/explorer_data.hpp"

namespace zf {

struct ExplorerTable {
  // records[n - 1][field]: field 0-9 of record n.
  std::array<std::array<std::string, kFieldCount>, kExplorerCount> records;
  std::array<std::string, kPraiseCount> praise_words;

  const std::string& field(int record, int index) const { return records.at(record - 1).at(index); }
  const std::string& praise_word(int number) const { return praise_words.at(number - 1); }
};

struct GroupRange {
  int first_record;
  int last_record;
};

// Groups 1 Spanish, 2 French, 3 English, 4 American; any other number is all 45.
GroupRange group_range(int group);

}  // namespace zf
